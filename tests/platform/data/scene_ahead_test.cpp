// A scene built ahead of its load (a launch builds its first scene while the progress opens): nothing
// of it is published until the load hands it over, the load then gives what a plain load gives (the
// same objects, or the same errors), and any other load in between forgets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data_test_types.h"
#include "platform/data/data_catalog.h"
#include "platform/data/scene_writer.h"
#include "temp_dir.h"

namespace horde::test {
namespace {

namespace fs = std::filesystem;

const char* const kMain = "scenes/main.scene.json";

class SceneAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDataTestTypes();
    ASSERT_FALSE(dir_.path().empty());
    fs::copy(FixturesDir() + "/game", dir_.path(), fs::copy_options::recursive);
  }
  // A plain load of the main scene into a fresh database: the scene as data, or its errors.
  std::string PlainLoad() {
    AssetDatabase db;
    DataCatalog catalog(dir_.path(), db);
    Scene scene(nullptr, "main", 0);
    DataErrors errors;
    if (!catalog.LoadScene(scene, kMain, errors)) return "errors:\n" + JoinErrors(errors);
    return WriteSceneJson(scene);
  }
  TempDir dir_;
};

TEST_F(SceneAhead, NothingIsPublishedUntilTheLoadHandsItOverAndThenItIsAPlainLoad) {
  AssetDatabase db;
  DataCatalog catalog(dir_.path(), db);
  catalog.BuildSceneAhead(kMain, nullptr, "main", 0);
  ASSERT_TRUE(catalog.hasSceneAhead());
  EXPECT_EQ(db.Find("walk"), nullptr) << "the scene's assets wait for the hand-over";
  EXPECT_EQ(db.Find("zombie"), nullptr) << "and so do its templates";
  EXPECT_FALSE(catalog.HasCommitted(kMain));

  Scene scene(nullptr, "main", 0);
  DataErrors errors;
  ASSERT_TRUE(catalog.LoadScene(scene, kMain, errors)) << JoinErrors(errors);
  EXPECT_FALSE(catalog.hasSceneAhead());
  EXPECT_NE(db.Find("walk"), nullptr);
  EXPECT_NE(db.Find("zombie"), nullptr);
  EXPECT_NE(scene.Find("Levels/Level 1/Stage 2/Z2"), nullptr);
  EXPECT_EQ(WriteSceneJson(scene), PlainLoad());
}

TEST_F(SceneAhead, ABrokenSceneSaysTheSameErrorsAtItsLoadAndPublishesNothing) {
  std::string level = ReadBytes(dir_ / "levels/level1.objects.json");
  level.replace(level.find("\"zombie\", \"name\": \"Z2\""), 8, "\"zombi\"");
  WriteBytes(dir_ / "levels/level1.objects.json", level);

  AssetDatabase db;
  DataCatalog catalog(dir_.path(), db);
  catalog.BuildSceneAhead(kMain, nullptr, "main", 0);
  Scene scene(nullptr, "main", 0);
  DataErrors errors;
  EXPECT_FALSE(catalog.LoadScene(scene, kMain, errors));
  EXPECT_EQ("errors:\n" + JoinErrors(errors), PlainLoad());
  EXPECT_NE(JoinErrors(errors).find("zombi"), std::string::npos) << JoinErrors(errors);
  EXPECT_EQ(scene.rootCount(), 0u);
  EXPECT_EQ(db.Find("walk"), nullptr);
}

// Loads that are not the one it was built for: each builds from the files as they are then.
TEST_F(SceneAhead, AnyOtherLoadForgetsIt) {
  struct Case {
    const char* what;
    const char* file;
    const char* name;
    int index;
  };
  for (const Case& c : {Case{"another file", "scenes/arena.scene.json", "main", 0},
                        Case{"another scene name", kMain, "arena", 0}, Case{"another build index", kMain, "main", 1}}) {
    SCOPED_TRACE(c.what);
    AssetDatabase db;
    DataCatalog catalog(dir_.path(), db);
    catalog.BuildSceneAhead(kMain, nullptr, "main", 0);
    // Edited after the early build: a load that does not take it must see the edit.
    const std::string level = ReadBytes(dir_ / "levels/level1.objects.json");
    std::string edited = level;
    edited.replace(edited.find("\"Z2\""), 4, "\"Z2 Moved\"");
    WriteBytes(dir_ / "levels/level1.objects.json", edited);

    Scene scene(nullptr, c.name, c.index);
    DataErrors errors;
    ASSERT_TRUE(catalog.LoadScene(scene, c.file, errors)) << JoinErrors(errors);
    EXPECT_FALSE(catalog.hasSceneAhead());
    if (std::string(c.file) == kMain)
      EXPECT_NE(scene.Find("Levels/Level 1/Stage 2/Z2 Moved"), nullptr);
    else
      EXPECT_NE(scene.Find("Arena/Boss"), nullptr);
    WriteBytes(dir_ / "levels/level1.objects.json", level);
  }

  AssetDatabase db;
  DataCatalog catalog(dir_.path(), db);
  catalog.BuildSceneAhead(kMain, nullptr, "main", 0);
  DataErrors errors;
  ASSERT_TRUE(catalog.LoadLibrary("libs/motion.assets.json", errors)) << JoinErrors(errors);
  EXPECT_FALSE(catalog.hasSceneAhead()) << "a library load publishes: what was built ahead no longer holds";
}

}  // namespace
}  // namespace horde::test
