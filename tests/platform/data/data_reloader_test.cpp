// Reloading the data while the game runs: a saved change is noticed and restarts the scene from the
// new files; a broken file leaves the running scene as it was and says what is wrong.
#include "platform/data/data_reloader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data_test_types.h"
#include "platform/data/json_scene_source.h"
#include "test_world.h"

namespace horde::test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::stringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

// Replaces `from` by `to` in a file, and makes sure its time stamp moves on.
void Edit(const fs::path& p, const std::string& from, const std::string& to) {
  std::string text = Read(p);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(p) << text;
  fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(2));
}

class DataReload : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDataTestTypes();
    dir_ = fs::temp_directory_path() / ("horde_reload_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::copy(FixturesDir() + "/game", dir_, fs::copy_options::recursive);
    source_ = std::make_unique<JsonSceneSource>(dir_.string(), db_);
    ASSERT_TRUE(source_->Open(errors_)) << JoinErrors(errors_);
    world.engine().SetSceneSource(source_.get());
    std::string error;
    ASSERT_TRUE(world.engine().LoadSceneNow(0, &error)) << error;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  AssetDatabase db_;
  DataErrors errors_;
  std::unique_ptr<JsonSceneSource> source_;
  TestWorld world;
};

TEST_F(DataReload, ASavedChangeRestartsTheSceneFromTheNewFiles) {
  DataReloader reloader(world.engine(), dir_.string(), nullptr);
  EXPECT_FALSE(reloader.FilesChanged()) << "the first look only takes note of the files";
  EXPECT_FALSE(reloader.FilesChanged());
  ASSERT_NE(world.scene().Find("Levels/Level 1/Stage 2/Z2"), nullptr);

  Edit(dir_ / "levels/level1.objects.json", "\"Z2\"", "\"Z2 Moved\"");
  EXPECT_TRUE(reloader.FilesChanged());
  ASSERT_TRUE(reloader.Reload()) << reloader.error();
  world.Frames(3);
  EXPECT_EQ(world.scene().Find("Levels/Level 1/Stage 2/Z2"), nullptr);
  EXPECT_NE(world.scene().Find("Levels/Level 1/Stage 2/Z2 Moved"), nullptr) << "the scene was built from the new file";
  EXPECT_TRUE(reloader.error().empty());
}

TEST_F(DataReload, ABrokenFileKeepsTheRunningSceneAndSaysWhy) {
  DataReloader reloader(world.engine(), dir_.string(), nullptr);
  const Scene* before = &world.scene();
  Edit(dir_ / "levels/level1.objects.json", "\"template\": \"zombie\", \"name\": \"Z2\"",
       "\"template\": \"zombi\", \"name\": \"Z2\"");
  EXPECT_FALSE(reloader.Reload());
  world.Frames(3);
  EXPECT_EQ(&world.scene(), before) << "no reload was asked of the engine";
  EXPECT_NE(world.scene().Find("Levels/Level 1/Stage 2/Z2"), nullptr);
  EXPECT_NE(reloader.error().find("levels/level1.objects.json"), std::string::npos) << reloader.error();
  EXPECT_NE(reloader.error().find("zombi"), std::string::npos) << reloader.error();

  // Fixed and saved again: the next reload goes through and the error is gone.
  Edit(dir_ / "levels/level1.objects.json", "\"zombi\"", "\"zombie\"");
  ASSERT_TRUE(reloader.Reload()) << reloader.error();
  world.Frames(3);
  EXPECT_TRUE(reloader.error().empty());
  EXPECT_NE(world.scene().Find("Levels/Level 1/Stage 2/Z2"), nullptr);
}

}  // namespace
}  // namespace horde::test
