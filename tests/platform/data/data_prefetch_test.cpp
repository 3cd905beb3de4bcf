// Files read and parsed ahead of the first load: the load builds the same scene and says the same
// errors as one that reads everything itself, whatever happened to the files after they were read
// ahead (edited, broken, removed), and it did take the parsed documents when nothing changed.
#include "platform/data/data_prefetch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "data_test_types.h"
#include "platform/data/data_catalog.h"
#include "platform/data/json_text.h"
#include "platform/data/scene_writer.h"
#include "temp_dir.h"

namespace horde::test {
namespace {

namespace fs = std::filesystem;

// What a load made: the scene written back as data, or the errors it said.
std::string LoadOutcome(const std::string& dir, std::shared_ptr<DataPrefetch> prefetch) {
  AssetDatabase db;
  DataCatalog catalog(dir, db);
  catalog.UsePrefetch(std::move(prefetch));
  Scene scene(nullptr, "main", 0);
  DataErrors errors;
  if (!catalog.LoadScene(scene, "scenes/main.scene.json", errors)) return "errors:\n" + JoinErrors(errors);
  return WriteSceneJson(scene);
}

void Replace(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = ReadBytes(path);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << path;
  text.replace(at, from.size(), to);
  WriteBytes(path, text);
}

struct AfterReadAhead {
  const char* what;
  std::function<void(const std::string& dir)> change;  // done to the files once they were read ahead
  const char* expected;                                // in the outcome, the same with or without
  bool levelTaken;                                     // the level file's early document was used
};

void PrintTo(const AfterReadAhead& c, std::ostream* os) {
  *os << c.what;
}

class DataPrefetchLoad : public ::testing::TestWithParam<AfterReadAhead> {
 protected:
  void SetUp() override {
    RegisterDataTestTypes();
    ASSERT_FALSE(dir_.path().empty());
    fs::copy(FixturesDir() + "/game", dir_.path(), fs::copy_options::recursive);
  }
  TempDir dir_;
};

TEST_P(DataPrefetchLoad, BuildsWhatTheFilesSayWhenTheLoadReadsThem) {
  const AfterReadAhead& c = GetParam();
  auto prefetch = std::make_shared<DataPrefetch>(dir_.path(), 2);
  prefetch->WaitUntilRead();
  const int filesInFixture = 6;  // build.json, two scenes, a library, a level and a template
  EXPECT_EQ(prefetch->parsed(), filesInFixture);
  if (c.change) c.change(dir_.path());

  const std::string ahead = LoadOutcome(dir_.path(), prefetch);
  const std::string alone = LoadOutcome(dir_.path(), nullptr);
  EXPECT_EQ(ahead, alone) << "a load with files read ahead must do exactly what one without does";
  EXPECT_NE(ahead.find(c.expected), std::string::npos) << ahead;
  // The main scene reaches its library, its template file and its level: all taken unless changed.
  EXPECT_EQ(prefetch->taken(), c.levelTaken ? 4 : 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataPrefetchLoad,
    ::testing::Values(AfterReadAhead{"untouched", nullptr, "\"Z2\"", true},
                      AfterReadAhead{"edited",
                                     [](const std::string& dir) {
                                       Replace(dir + "/levels/level1.objects.json", "\"Z2\"", "\"Z2 Moved\"");
                                     },
                                     "\"Z2 Moved\"", false},
                      AfterReadAhead{"broken",
                                     [](const std::string& dir) {
                                       Replace(dir + "/levels/level1.objects.json", "\"Z2\"", "\"Z2\",,");
                                     },
                                     "levels/level1.objects.json", false},
                      AfterReadAhead{"removed",
                                     [](const std::string& dir) { fs::remove(dir + "/levels/level1.objects.json"); },
                                     "missing file 'levels/level1.objects.json'", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DataPrefetch, AFileThatDoesNotParseIsLeftToTheLoadWhichSaysWhereItIsWrong) {
  RegisterDataTestTypes();
  TempDir dir;
  fs::copy(FixturesDir() + "/game", dir.path(), fs::copy_options::recursive);
  Replace(dir / "templates/zombie.template.json", "\"layer\": 17,", "\"layer\": 17,,");
  auto prefetch = std::make_shared<DataPrefetch>(dir.path(), 2);
  prefetch->WaitUntilRead();
  EXPECT_EQ(prefetch->parsed(), 5) << "the broken file has no document to hand over";
  const std::string ahead = LoadOutcome(dir.path(), prefetch);
  EXPECT_EQ(ahead, LoadOutcome(dir.path(), nullptr));
  EXPECT_NE(ahead.find("templates/zombie.template.json"), std::string::npos) << ahead;
  EXPECT_NE(ahead.find("malformed JSON"), std::string::npos) << ahead;
}

TEST(DataPrefetch, EachFileIsHandedOverOnceSoALaterLoadReadsTheFilesAsTheyAreThen) {
  RegisterDataTestTypes();
  TempDir dir;
  fs::copy(FixturesDir() + "/game", dir.path(), fs::copy_options::recursive);
  auto prefetch = std::make_shared<DataPrefetch>(dir.path(), 1);
  prefetch->WaitUntilRead();
  AssetDatabase db;
  DataCatalog catalog(dir.path(), db);
  catalog.UsePrefetch(prefetch);
  DataErrors errors;
  Scene first(nullptr, "main", 0);
  ASSERT_TRUE(catalog.LoadScene(first, "scenes/main.scene.json", errors)) << JoinErrors(errors);
  const int taken = prefetch->taken();
  EXPECT_GE(taken, 3);

  // A designer's edit between two loads of one catalog (a level change) is seen by the second.
  Replace(dir / "levels/level1.objects.json", "\"Z2\"", "\"Z2 Moved\"");
  Scene second(nullptr, "main", 0);
  ASSERT_TRUE(catalog.LoadScene(second, "scenes/main.scene.json", errors)) << JoinErrors(errors);
  EXPECT_EQ(prefetch->taken(), taken);
  EXPECT_NE(second.Find("Levels/Level 1/Stage 2/Z2 Moved"), nullptr);
}

TEST(DataPrefetch, AFolderWithoutDataHandsNothingOver) {
  TempDir dir;
  for (unsigned threads : {1u, 3u}) {
    DataPrefetch prefetch(dir.path(), threads);
    prefetch.WaitUntilRead();
    EXPECT_EQ(prefetch.Take("scenes/main.scene.json", "{}"), nullptr);
    EXPECT_EQ(prefetch.parsed(), 0);
  }
  DataPrefetch missing(dir / "no such folder", 2);
  EXPECT_EQ(missing.Take("build.json", "{}"), nullptr);
}

}  // namespace
}  // namespace horde::test
