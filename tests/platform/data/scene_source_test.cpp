// The engine loading JSON scenes by build index and by name, keeping the running scene when a load
// fails, and the data check over a whole assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data_test_types.h"
#include "platform/data/check_data.h"
#include "platform/data/json_scene_source.h"
#include "temp_dir.h"
#include "test_world.h"

namespace horde::test {
namespace {

TEST(JsonScenes, EngineLoadsScenesByIndexAndByName) {
  DataFixture f;
  // The journal is shared by all tests of the program; it is emptied so that its first entry below
  // comes from this test's load.
  Probe::journal.clear();
  JsonSceneSource source(FixturesDir() + "/game", f.db);
  ASSERT_TRUE(source.Open(f.errors)) << f.Errors();
  EXPECT_EQ(source.SceneCount(), 2);
  EXPECT_EQ(source.NameOf(1), "arena");
  EXPECT_EQ(source.IndexOf("main"), 0);
  EXPECT_EQ(source.IndexOf("nowhere"), -1);

  TestWorld world;
  // The engine gets a bare pointer. The source and the database are declared before the world, so
  // they are destroyed after it.
  world.engine().SetSceneSource(&source);
  std::string error;
  // LoadSceneNow has replaced the scene when it returns and hands back success and the error text.
  // LoadScene below returns nothing to check, so a frame is run before looking at the result.
  ASSERT_TRUE(world.engine().LoadSceneNow(0, &error)) << error;
  EXPECT_EQ(world.scene().name(), "main");
  EXPECT_EQ(world.scene().buildIndex(), 0);
  EXPECT_NE(world.scene().FindWithTag("Player"), nullptr);
  EXPECT_EQ(Probe::journal.front(), "player:create target=Stage 1") << "the loaded scene went live";

  world.engine().LoadScene("arena");
  world.Frames(1);
  EXPECT_EQ(world.scene().name(), "arena");
  EXPECT_NE(world.scene().Find("Arena/Boss"), nullptr);
  // Taken after both scenes have been loaded once: loading main again must neither add assets nor
  // lose any.
  const size_t assets = f.db.size();
  world.engine().LoadScene(0);
  world.Frames(1);
  EXPECT_EQ(world.scene().name(), "main") << "a scene loads again without duplicate ids";
  EXPECT_EQ(f.db.size(), assets);
}

// A level change loads the same scene files again, and their parsed documents are kept from one
// load to the next: a file changed in between (or broken, then mended) is read as it is now.
TEST(JsonScenes, ASceneLoadedAgainReadsItsFilesAsTheyAreNow) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  // The test rewrites a level file, so it works on a copy and leaves the shared fixtures as they
  // are.
  std::filesystem::copy(FixturesDir() + "/game", dir.path(), std::filesystem::copy_options::recursive);
  const std::string level = dir / "levels/level1.objects.json";
  const std::string original = ReadBytes(level);
  // The temporary stream closes at the end of the statement, so the load that follows reads the
  // complete text. Binary mode keeps the bytes equal to those that were read.
  auto write = [&](const std::string& text) { std::ofstream(level, std::ios::binary | std::ios::trunc) << text; };
  // Starts from the original text and not from the file on disk, so the edits of one step never
  // pile up on another's. A missing text is reported first and then skipped, because replace would
  // throw at npos.
  auto renamed = [&](const std::string& from, const std::string& to) {
    std::string text = original;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };

  DataFixture f;
  JsonSceneSource source(dir.path(), f.db);
  ASSERT_TRUE(source.Open(f.errors)) << f.Errors();
  TestWorld world;
  world.engine().SetSceneSource(&source);
  std::string error;
  const char* z2 = "Levels/Level 1/Stage 2/Z2";
  const char* moved = "Levels/Level 1/Stage 2/Z2 Moved";
  // The steps share one world and one source, so their order matters. The broken text loses the
  // closing quote after Z2 and cannot be parsed; the load fails and the scene of the step before
  // stays, which is why that row still expects "Z2 Moved". The last step must show neither the
  // moved object nor the failure.
  const struct {
    const char* what;
    std::string text;
    bool loads;
    const char* present;
    const char* absent;
  } steps[] = {
      {"the first load", original, true, z2, moved},
      {"the same files again", original, true, z2, moved},
      {"a changed file", renamed("\"Z2\"", "\"Z2 Moved\""), true, moved, z2},
      {"a broken file", renamed("\"Z2\"", "\"Z2"), false, moved, z2},
      {"the file mended as it first was", original, true, z2, moved},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    write(step.text);
    EXPECT_EQ(world.engine().LoadSceneNow(0, &error), step.loads) << error;
    EXPECT_NE(world.scene().Find(step.present), nullptr);
    EXPECT_EQ(world.scene().Find(step.absent), nullptr);
  }
}

TEST(JsonScenes, AFailedLoadKeepsTheRunningSceneAndSaysEveryError) {
  DataFixture f;
  JsonSceneSource source(FixturesDir() + "/broken_game", f.db);
  ASSERT_TRUE(source.Open(f.errors)) << f.Errors();
  TestWorld world;
  world.engine().SetSceneSource(&source);
  ASSERT_TRUE(world.engine().LoadSceneNow(0));
  // The address is kept to show that the running scene is the same object afterwards, not an equal
  // one built again.
  Scene* running = &world.scene();
  const size_t assets = f.db.size();

  std::string error;
  EXPECT_FALSE(world.engine().LoadSceneNow(1, &error));
  EXPECT_EQ(&world.scene(), running);
  EXPECT_NE(world.scene().Find("Ok"), nullptr);
  EXPECT_EQ(f.db.size(), assets);
  // Stops the test on any other count, since the next lines index both errors. The engine's error
  // text is these errors joined by a line break, with none at the end.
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

  // The report below is compared as a whole, so the error of the missing folder must not be left
  // in the list.
  f.errors.clear();
  JsonSceneSource bad(FixturesDir() + "/bad_build", f.db);
  EXPECT_FALSE(bad.Open(f.errors));
  EXPECT_EQ(bad.SceneCount(), 0);
  // All three problems come from one Open, which does not stop at the first, and no scene is kept.
  // A scene is named by its file name without the folder, so a/level.scene.json and
  // b/level.scene.json clash.
  EXPECT_EQ(f.Errors(),
            "build.json: /first: unknown key 'first' (expected scenes)\n"
            "build.json: /scenes/1: expected a scene file path, got 7\n"
            "build.json: /scenes/2: two scenes are named 'level' (a/level.scene.json and b/level.scene.json)");
}

TEST(CheckDataCommand, CleanDataPassesAndBrokenDataListsEveryError) {
  // This test has no DataFixture, and the component types must be known before the data is
  // checked.
  RegisterDataTestTypes();
  std::ostringstream good;
  EXPECT_EQ(CheckData(FixturesDir() + "/game", good), 0) << good.str();
  // rfind from position 0 can match only at the start, so this tests the beginning of the output
  // and leaves the rest open.
  EXPECT_EQ(good.str().rfind("data OK: 2 scenes in build.json", 0), 0u) << good.str();

  std::ostringstream out;
  // The result is 1 for any failure here, not the number of errors: there are four, two in the
  // broken scene, one for the scene file that is not there and one in a template.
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
