// The engine loading JSON scenes by build index and by name, keeping the running scene when a load
// fails, and the data check over a whole assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "data_test_types.h"
#include "platform/data/check_data.h"
#include "platform/data/json_scene_source.h"
#include "test_world.h"

namespace horde::test {
namespace {

TEST(JsonScenes, EngineLoadsScenesByIndexAndByName) {
  DataFixture f;
  Probe::journal.clear();
  JsonSceneSource source(FixturesDir() + "/game", f.db);
  ASSERT_TRUE(source.Open(f.errors)) << f.Errors();
  EXPECT_EQ(source.SceneCount(), 2);
  EXPECT_EQ(source.NameOf(1), "arena");
  EXPECT_EQ(source.IndexOf("main"), 0);
  EXPECT_EQ(source.IndexOf("nowhere"), -1);

  TestWorld world;
  world.engine().SetSceneSource(&source);
  std::string error;
  ASSERT_TRUE(world.engine().LoadSceneNow(0, &error)) << error;
  EXPECT_EQ(world.scene().name(), "main");
  EXPECT_EQ(world.scene().buildIndex(), 0);
  EXPECT_NE(world.scene().FindWithTag("Player"), nullptr);
  EXPECT_EQ(Probe::journal.front(), "player:create target=Stage 1") << "the loaded scene went live";

  world.engine().LoadScene("arena");
  world.Frames(1);
  EXPECT_EQ(world.scene().name(), "arena");
  EXPECT_NE(world.scene().Find("Arena/Boss"), nullptr);
  const size_t assets = f.db.size();
  world.engine().LoadScene(0);
  world.Frames(1);
  EXPECT_EQ(world.scene().name(), "main") << "a scene loads again without duplicate ids";
  EXPECT_EQ(f.db.size(), assets);
}

// A scene read again keeps the document parsed the first time only while its text is the same: a
// scene or level file changed on disk between two loads is read as it is now, and a broken one is
// reported, not covered by the good document of before.
TEST(JsonScenes, ASceneReadAgainIsTheFileAsItIsNow) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "horde-scenes-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::copy(FixturesDir() + "/game", dir, fs::copy_options::recursive);
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  auto replace = [&](const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = read(p);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(p, std::ios::trunc) << text;
  };
  DataFixture f;
  JsonSceneSource source(dir.string(), f.db);
  ASSERT_TRUE(source.Open(f.errors)) << f.Errors();
  TestWorld world;
  world.engine().SetSceneSource(&source);
  std::string error;
  ASSERT_TRUE(world.engine().LoadSceneNow(0, &error)) << error;
  ASSERT_NE(world.scene().Find("Levels/Intro"), nullptr);
  ASSERT_TRUE(world.engine().LoadSceneNow(0, &error)) << error;
  EXPECT_NE(world.scene().Find("Levels/Intro"), nullptr) << "the same text builds the same scene";

  replace(dir / "scenes/main.scene.json", "\"Intro\"", "\"Prologue\"");
  replace(dir / "levels/level1.objects.json", "\"Z1\"", "\"Z1b\"");
  ASSERT_TRUE(world.engine().LoadSceneNow(0, &error)) << error;
  EXPECT_EQ(world.scene().Find("Levels/Intro"), nullptr);
  EXPECT_NE(world.scene().Find("Levels/Prologue"), nullptr) << "the scene file as changed";
  EXPECT_EQ(world.scene().Find("Levels/Level 1/Stage 1/Z1"), nullptr);
  EXPECT_NE(world.scene().Find("Levels/Level 1/Stage 1/Z1b"), nullptr) << "the level file as changed";

  replace(dir / "scenes/main.scene.json", "\"Prologue\"", "\"Prologue\",,");
  EXPECT_FALSE(world.engine().LoadSceneNow(0, &error));
  EXPECT_NE(error.find("scenes/main.scene.json"), std::string::npos) << error;
  EXPECT_NE(error.find("malformed JSON"), std::string::npos) << error;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(JsonScenes, AFailedLoadKeepsTheRunningSceneAndSaysEveryError) {
  DataFixture f;
  JsonSceneSource source(FixturesDir() + "/broken_game", f.db);
  ASSERT_TRUE(source.Open(f.errors)) << f.Errors();
  TestWorld world;
  world.engine().SetSceneSource(&source);
  ASSERT_TRUE(world.engine().LoadSceneNow(0));
  Scene* running = &world.scene();
  const size_t assets = f.db.size();

  std::string error;
  EXPECT_FALSE(world.engine().LoadSceneNow(1, &error));
  EXPECT_EQ(&world.scene(), running);
  EXPECT_NE(world.scene().Find("Ok"), nullptr);
  EXPECT_EQ(f.db.size(), assets);
  ASSERT_EQ(source.lastErrors().size(), 2u) << error;
  EXPECT_EQ(error, source.lastErrors()[0].ToString() + "\n" + source.lastErrors()[1].ToString());
  EXPECT_EQ(source.lastErrors()[0].where, "/objects/0/components/0/Speed");
  EXPECT_EQ(source.lastErrors()[1].where, "/objects/0/components/0/Target");
}

TEST(JsonScenes, BuildListProblems) {
  DataFixture f;
  JsonSceneSource none(FixturesDir() + "/no_such_folder", f.db);
  EXPECT_FALSE(none.Open(f.errors));
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_EQ(f.errors[0].file, "build.json");
  EXPECT_EQ(none.SceneCount(), 0);

  f.errors.clear();
  JsonSceneSource bad(FixturesDir() + "/bad_build", f.db);
  EXPECT_FALSE(bad.Open(f.errors));
  EXPECT_EQ(bad.SceneCount(), 0);
  EXPECT_EQ(f.Errors(),
            "build.json: /first: unknown key 'first' (expected scenes)\n"
            "build.json: /scenes/1: expected a scene file path, got 7\n"
            "build.json: /scenes/2: two scenes are named 'level' (a/level.scene.json and b/level.scene.json)");
}

TEST(CheckDataCommand, CleanDataPassesAndBrokenDataListsEveryError) {
  RegisterDataTestTypes();
  std::ostringstream good;
  EXPECT_EQ(CheckData(FixturesDir() + "/game", good), 0) << good.str();
  EXPECT_EQ(good.str().rfind("data OK: 2 scenes in build.json", 0), 0u) << good.str();

  std::ostringstream out;
  EXPECT_EQ(CheckData(FixturesDir() + "/broken_game", out), 1);
  const std::string dir = FixturesDir() + "/broken_game";
  EXPECT_EQ(
      out.str(),
      "scenes/broken.scene.json: /objects/0/components/0/Speed: expected a value >= 0, got -1 (line 3, object 'B')\n"
      "scenes/broken.scene.json: /objects/0/components/0/Target: missing object 'Nope': no object named 'Nope' "
      "at the scene root (line 3, object 'B')\n"
      "scenes/gone.scene.json: missing file (looked in " +
          dir +
          ")\n"
          "templates/stray.template.json: /components/0/lable: unknown field 'lable' of Marker (did you mean "
          "'label'?) (its fields: label) (line 1, object 'stray')\n"
          "4 errors in the data under " +
          dir + "\n");
}

}  // namespace
}  // namespace horde::test
