// --check-data on the shipped data with one value changed at a time: each change that would break
// the game (a pool of two billion copies, a collider of negative or astronomic size, an enemy with
// no health, a price no one could pay, no level to play) is reported with the file, the JSON
// pointer of the value, and the check fails; the shipped data itself passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/all_types.h"
#include "platform/data/check_data.h"
#include "platform/ui/icon_atlas.h"
#include "shipped_scene_loader.h"

namespace horde::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Runs the data check on a private copy of the shipped assets, once untouched and once with a
// single value replaced. Each table row names a file, the JSON pointer of a value, its replacement
// and the start of the report line that must appear. The fixture makes the copy and removes it
// again, and one parameterised test body serves every row. The untouched run comes first, so a
// problem already in the shipped data stops the test before the row's change is made.
struct Mutation {
  // Becomes part of both the test name and the temporary folder name, so it must be unique and use
  // only letters, digits and underscores.
  const char* name;
  const char* file;      // under the assets folder
  const char* pointer;   // the value replaced
  // Parsed as JSON, so a string needs its own quotes inside the literal: R"("World")" gives a
  // string, while a bare World would not parse.
  const char* value;     // JSON text
  // Only a prefix, so the rest of a message may be reworded without touching the row.
  const char* expected;  // a line of the report starts with this
};

// Pointers count array elements from 0 and depend on the order in the shipped files. Inserting an
// object ahead of a target there shifts the index, and the row has to follow.
const Mutation kMutations[] = {
    {"pool_size", "templates/feedback/effects.objects.json", "/objects/0/components/0/pools/0/Size", "2000000000",
     "templates/feedback/effects.objects.json: /objects/0/components/0/pools/0/Size: expected a value in [1, 1000]"},
    {"pool_tag_repeated", "templates/feedback/effects.objects.json", "/objects/0/components/0/pools/1/tag",
     "null",  // replaced below by the first pool's tag
     "templates/feedback/effects.objects.json: /objects/0/components/0/pools/1: EffectControl: pools/1 has the effect "
     "tag"},
    {"collider_negative", "templates/props/barrel.template.json", "/components/1/size", "[-1, 1, 1]",
     "templates/props/barrel.template.json: /components/1/size/0: expected a value in [0, 10000], got -1"},
    {"collider_huge", "templates/props/barrel.template.json", "/components/1/size", "[1, 1e30, 1]",
     "templates/props/barrel.template.json: /components/1/size/1: expected a value in [0, 10000], got 1e+30"},
    {"scale_zero", "templates/props/barrel.template.json", "/scale", "0",
     "templates/props/barrel.template.json: /scale: a scale of 0 flattens this object's colliders"},
    {"max_hp_zero", "scenes/levels/level7.objects.json", "/objects/0/children/1/children/4/overrides/0/fields/MaxHP",
     "0",
     "scenes/levels/level7.objects.json: /objects/0/children/1/children/4/overrides/0/fields/MaxHP: EnemyControl: "
     "MaxHP "
     "must be above 0"},
    {"price_huge", "templates/guns/battle_rifle.template.json", "/components/1/Price", "1e38",
     "templates/guns/battle_rifle.template.json: /components/1/Price: expected a value in [0, 1e+06], got 1e+38"},
    {"level_list_empty", "scenes/main.scene.json", "/objects/2/components/1/LevelList", "[]",
     "scenes/main.scene.json: /objects/2/components/1/LevelList: LevelControl: LevelList is empty"},
    {"level_list_nulls", "scenes/main.scene.json", "/objects/2/components/1/LevelList", "[null, null]",
     "scenes/main.scene.json: /objects/2/components/1/LevelList/0: LevelControl: LevelList/0 is null"},
    // How the levels flow: mistakes that load but strand the player or show the wrong level.
    {"level_placed_not_listed", "scenes/main.scene.json", "/objects/2/components/1/LevelList",
     R"(["Levels/Level 1", "Levels/Level 2", "Levels/Level 3", "Levels/Level 4", "Levels/Level 5", "Levels/Level 6"])",
     "scenes/main.scene.json: /objects/2/components/1/LevelList: LevelControl: LevelList does not list the level "
     "'Levels/Level 7'"},
    {"level_list_not_a_level", "scenes/main.scene.json", "/objects/2/components/1/LevelList/6", R"("World")",
     "scenes/main.scene.json: /objects/2/components/1/LevelList/6: LevelControl: LevelList/6 names 'World', which is "
     "not a level"},
    {"stage_leads_nowhere", "scenes/levels/level1.objects.json", "/objects/0/children/1/components/0/NextStageTG",
     "null",
     "scenes/levels/level1.objects.json: /objects/0/children/1/components/0/NextStageTG: SingleStageManager: "
     "NextStageTG is empty and the stage offers no road"},
    {"stage_without_enemies", "scenes/levels/level1.objects.json", "/objects/0/children/1/children",
     R"([{"name": "MoveTG"}, {"name": "LookTarget"}, {"name": "LeftLimit"}, {"name": "RightLimit"}])",
     "scenes/levels/level1.objects.json: /objects/0/children/1/components/0/EnemyList: SingleStageManager: "
     "EnemyList is empty"},
    {"next_stage_in_another_level", "scenes/levels/level1.objects.json",
     "/objects/0/children/1/components/0/NextStageTG", R"("Levels/Level 2/Stage 2")",
     "scenes/levels/level1.objects.json: /objects/0/children/1/components/0/NextStageTG: SingleStageManager: "
     "NextStageTG names 'Levels/Level 2/Stage 2', a stage of another level"},
    {"road_into_another_level", "scenes/levels/level2.objects.json",
     "/objects/0/children/2/children/9/components/0/LeadingStage", R"("Levels/Level 1/Stage 2")",
     "scenes/levels/level2.objects.json: /objects/0/children/2/children/9/components/0/LeadingStage: RoadSelection: "
     "LeadingStage names 'Levels/Level 1/Stage 2', a stage of another level"},
    {"level_mood_unknown", "scenes/levels/level7.objects.json", "/objects/0/components/2/Mood", R"("nite")",
     "templates/feedback/effects.objects.json: /objects/2/components/0/Moods: Soundscape: Moods has no mood called "
     "'nite', which 'Levels/Level 7' names"},
    {"mood_named_twice", "templates/feedback/effects.objects.json", "/objects/2/components/0/Moods/1/Name",
     R"("dusk street")",
     "templates/feedback/effects.objects.json: /objects/2/components/0/Moods/1: Soundscape: Moods/1 has the name 'dusk "
     "street' of an earlier mood"},
    // An empty pointer writes the whole file: here a level file that no scene splices in.
    {"objects_file_no_scene_places", "scenes/levels/level8.objects.json", "", R"({"objects": []})",
     "scenes/levels/level8.objects.json: no scene places these objects"},
};

class ShippedDataChecks : public ::testing::TestWithParam<Mutation> {
 protected:
  // Registration is needed once for the whole suite, before the first check runs.
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    // The process id and the row name keep test runs going on at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("horde_checks_" + std::to_string(::getpid()) + "_" + GetParam().name);
    // Clears what an interrupted run with the same name may have left, since the copy fails on
    // files that already exist.
    fs::remove_all(dir_);
    fs::copy(ShippedAssetsDir(), dir_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Returns the check's status, 0 for a pass and 1 for reported problems, and overwrites report,
  // so the second call holds no lines from the first.
  int Check(std::string& report) {
    std::ostringstream out;
    const int status = CheckData(dir_.string(), out, [](AssetDatabase& db) { BuildIconAtlas(db); });
    report = out.str();
    return status;
  }
  fs::path dir_;
};

TEST_P(ShippedDataChecks, ReportsTheChangedValueWithFileAndPointer) {
  const Mutation& m = GetParam();
  std::string report;
  ASSERT_EQ(Check(report), 0) << "the shipped data passes before the change:\n" << report;

  const fs::path path = dir_ / m.file;
  // In JSON Pointer an empty string means the whole document. Writing it directly also lets a row
  // add a file that does not exist yet, which could not be parsed first.
  if (std::string(m.pointer).empty()) {
    std::ofstream(path) << m.value;
  } else {
    // The ordered JSON type keeps the keys in file order, so apart from layout the rewritten file
    // differs only in the changed value.
    Json doc = Json::parse(std::ifstream(path));
    Json value = Json::parse(m.value);
    // The duplicate tag is read from the first pool, so the row keeps working when that tag is
    // renamed. The row's null is only there to parse.
    if (std::string(m.name) == "pool_tag_repeated") value = doc["/objects/0/components/0/pools/0/tag"_json_pointer];
    // Assigning through a pointer adds a missing last key instead of failing, so a mistyped field
    // name shows up only as a missing report line.
    doc[Json::json_pointer(m.pointer)] = value;
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the next check reads it.
    std::ofstream(path) << doc.dump(2);
  }

  EXPECT_EQ(Check(report), 1) << report;
  bool found = false;
  std::istringstream lines(report);
  // One change may be reported in several lines, so any line will do. Searching backwards from
  // position 0 can match only at the start, which makes this a prefix test.
  for (std::string line; std::getline(lines, line);) found = found || line.rfind(m.expected, 0) == 0;
  EXPECT_TRUE(found) << "expected a line starting with\n  " << m.expected << "\ngot\n" << report;
}

// Names each case after its row in place of an index, so a single row can be picked by name in a
// test filter.
INSTANTIATE_TEST_SUITE_P(Mutations, ShippedDataChecks, ::testing::ValuesIn(kMutations),
                         [](const ::testing::TestParamInfo<Mutation>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horde::test
