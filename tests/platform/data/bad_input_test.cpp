// Bad scene data: each case names the file, the JSON path and what was expected, reports every
// error it finds, never crashes, and leaves the scene and the asset database untouched.
#include <gtest/gtest.h>

#include "data_test_types.h"

namespace horde::test {
namespace {

struct BadCase {
  // Without folder or ".scene.json". It also becomes the test's name suffix, so it must be unique
  // in the table and hold only letters, digits and underscores.
  const char* file;                   // under fixtures/bad/
  // Comparing only the start lets an entry leave out a tail that is long or depends on the
  // machine: "absent" stops at "(looked in ", before the folder.
  std::vector<std::string> expected;  // each must be the start of one reported line, in any order
};

// Each row must list as many entries as its fixture has errors, since the test compares the counts
// too: "out_of_range" breaks three limits and so has three entries. Paths count from zero, so
// /objects/1/components/0/Speed is the first component of the second object. "malformed" has a
// line and column instead, because text that does not parse has no tree to point into. An entry
// begins with the scene that was loaded, even in "duplicate_across_files", where the library is
// named only as the place of the earlier definition.
const BadCase kBadCases[] = {
    {"malformed",
     {"bad/malformed.scene.json: line 3, column 18: malformed JSON: syntax error while parsing object key"}},
    {"repeated_key",
     {"bad/repeated_key.scene.json: /objects/1/components/0/Speed: the key \"Speed\" is written twice in one object"}},
    {"unknown_component",
     {"bad/unknown_component.scene.json: /objects/0/components/0/type: unknown component type 'Rigidbodyy'"}},
    {"unknown_field",
     {"bad/unknown_field.scene.json: /objects/0/components/0/Sped: unknown field 'Sped' of AllKinds (did you mean "
      "'Speed'?) (its fields: Flag, Count, Speed"}},
    {"wrong_type",
     {"bad/wrong_type.scene.json: /objects/0/components/0/Speed: expected a number, got the string \"fast\""}},
    {"out_of_range",
     {"bad/out_of_range.scene.json: /objects/0/layer: expected a value in [0, 31], got 40",
      "bad/out_of_range.scene.json: /objects/0/components/0/Size: expected a value >= 0, got -1",
      "bad/out_of_range.scene.json: /objects/0/components/0/Duration: expected a value >= 0, got -0.5"}},
    {"empty_list",
     {"bad/empty_list.scene.json: /objects/0/components/0/Clips: expected a number of items >= 1, got an array of 0 "
      "items"}},
    {"missing_object",
     {"bad/missing_object.scene.json: /objects/0/components/0/Target: missing object 'Nowhere/Thing': no object named "
      "'Nowhere' at the scene root"}},
    {"missing_child",
     {"bad/missing_child.scene.json: /objects/0/components/0/Waypoints/1: missing object 'A/Arm/Hand': no object named "
      "'Hand' under 'A/Arm'"}},
    {"missing_component",
     {"bad/missing_component.scene.json: /objects/0/components/0/Mark: missing component: 'B' has no Marker"}},
    {"missing_asset",
     {"bad/missing_asset.scene.json: /objects/0/components/0/Shape: missing Curve: no asset or template with id "
      "'nope'"}},
    {"wrong_asset_kind",
     {"bad/wrong_asset_kind.scene.json: /objects/0/components/0/Shape: 'zombie' is a Template, expected a Curve"}},
    {"missing_template",
     {"bad/missing_template.scene.json: /objects/0/template: missing template: no template with id 'ghost'"}},
    {"template_cycle",
     {"bad/template_cycle.scene.json: /templates/1/children/0/template: template cycle: a -> b -> a"}},
    {"duplicate_id",
     {"bad/duplicate_id.scene.json: /assets/1: duplicate id 'c1': already defined in bad/duplicate_id.scene.json at "
      "/assets/0"}},
    {"duplicate_across_files",
     {"bad/duplicate_across_files.scene.json: /assets/0: duplicate id 'c1': already defined in "
      "bad/libs/curves.assets.json at /assets/0"}},
    {"missing_include", {"bad/missing_include.scene.json: /include/0: missing file 'bad/libs/none.assets.json'"}},
    {"prepare_rejects",
     {"bad/prepare_rejects.scene.json: /assets/0: Curve 'flat' is not usable: a curve needs at least one key"}},
    {"bad_enum",
     {"bad/bad_enum.scene.json: /objects/0/components/0/Temper: expected one of Calm, Angry, got the string \"Sad\""}},
    {"ambiguous_path",
     {"bad/ambiguous_path.scene.json: /objects/0/components/0/Target: ambiguous path 'Twin': 2 objects are named "
      "'Twin' "
      "at the scene root"}},
    {"abstract_component",
     {"bad/abstract_component.scene.json: /objects/0/components/0/type: 'Component' is abstract"}},
    {"not_an_asset_type", {"bad/not_an_asset_type.scene.json: /assets/0/type: 'AllKinds' is not an asset type"}},
    {"unknown_object_key", {"bad/unknown_object_key.scene.json: /objects/0/nme: unknown key 'nme' of an object"}},
    {"relative_outside_template",
     {"bad/relative_outside_template.scene.json: /objects/0/components/0/Target: the path './Arm' starts with './'"}},
    {"bad_vector",
     {"bad/bad_vector.scene.json: /objects/0/position: expected an array of 3 numbers, got an array of 2 items",
      "bad/bad_vector.scene.json: /objects/0/rotation: expected Euler angles in degrees ([x, y, z]), got the string "
      "\"up\"",
      "bad/bad_vector.scene.json: /objects/0/scale/1: expected a number, got the string \"x\""}},
    {"many_errors",
     {"bad/many_errors.scene.json: /objects/0/components/0/Count: expected an integer, got 1.5",
      "bad/many_errors.scene.json: /objects/0/components/0/Flag: expected true or false, got the string \"yes\"",
      "bad/many_errors.scene.json: /objects/0/components/0/Size: expected an array of 2 numbers, got an array of 3 "
      "items",
      "bad/many_errors.scene.json: /objects/1/components/0/type: unknown component type 'Nope'",
      "bad/many_errors.scene.json: /objects/2/template: missing template: no template with id 'ghost'"}},
    {"bad_override",
     {"bad/bad_override.scene.json: /objects/0/overrides/0/component: 'z' has no AllKinds",
      "bad/bad_override.scene.json: /objects/0/overrides/1/object: missing object 'Missing': no object named 'Missing' "
      "under 'z'",
      "bad/bad_override.scene.json: /objects/0/overrides/2/fields/lable: unknown field 'lable' of Marker"}},
    {"bad_splice",
     {"bad/bad_splice.scene.json: /objects/1/include: 'bad/libs/fragment.objects.json' is placed more than once"}},
    {"include_with_objects",
     {"bad/include_with_objects.scene.json: /include/0: 'bad/libs/fragment.objects.json' has objects; place them with "
      "{\"include\": \"bad/libs/fragment.objects.json\"} in an \"objects\" or \"children\" list instead"}},
    {"absent", {"bad/absent.scene.json: missing file (looked in "}},
};

// Holds no state: the test body builds a fresh catalog, database and scene, so nothing carries
// over from one case to the next.
class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, ReportsEveryErrorWithFileAndPathAndChangesNothing) {
  const BadCase& c = GetParam();
  DataFixture f;
  // One asset and one root object are put in place before the load. With empty containers a load
  // that wrongly cleared them would go unnoticed; with one entry each, both an addition and a
  // removal change the counts checked at the end.
  Curve keep;
  keep.id = "already_here";
  keep.keys = {1};
  f.db.Add(std::make_unique<Curve>(keep));
  Scene scene(nullptr, "target", 0);
  scene.CreateObject("Existing");

  // "malformed" becomes "bad/malformed.scene.json", relative to the fixtures folder the catalog
  // was given, which is also how the messages spell it.
  const std::string file = std::string("bad/") + c.file + ".scene.json";
  EXPECT_FALSE(f.catalog.LoadScene(scene, file, f.errors));

  std::vector<std::string> lines;
  for (const DataError& e : f.errors) lines.push_back(e.ToString());
  for (const std::string& want : c.expected) {
    bool found = false;
    // rfind with position 0 can match only at the very start, so this is a "starts with" test; a
    // match further into the line does not count.
    for (const std::string& line : lines) found = found || line.rfind(want, 0) == 0;
    EXPECT_TRUE(found) << "expected a line starting with\n  " << want << "\ngot\n  " << f.Errors();
  }
  // The loop above shows only that the expected errors are present. The equal count rules out
  // extra ones, such as a follow-up error caused by the first or the same error said twice.
  EXPECT_EQ(lines.size(), c.expected.size()) << "every error once, nothing more:\n" << f.Errors();
  // Stops the test here on a mismatch, because the next line reads root 0 and needs it to exist.
  ASSERT_EQ(scene.rootCount(), 1u) << "a failed load adds nothing to the scene";
  EXPECT_EQ(scene.root(0)->name, "Existing");
  EXPECT_EQ(f.db.size(), 1u) << "a failed load adds nothing to the database";
  EXPECT_FALSE(f.catalog.HasCommitted(file));
}

// Names each case after its fixture, so a failure ends in "/template_cycle" rather than in a bare
// index and one case can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Fixtures, BadInput, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.file); });

// The same source loaded again after a failure reports the same errors: a failed load leaves no
// half-committed state behind that would change the second answer.
TEST(BadInputAgain, ASecondLoadAfterAFailureSaysTheSame) {
  // One catalog, database and scene serve both loads, because the point is what the first failure
  // leaves in them.
  DataFixture f;
  Scene scene(nullptr, "target", 0);
  // This fixture yields five errors of different kinds over three objects, so one that went
  // missing the second time would show.
  EXPECT_FALSE(f.catalog.LoadScene(scene, "bad/many_errors.scene.json", f.errors));
  const std::string first = f.Errors();
  // Emptied so that the second text holds only what the second load reported.
  f.errors.clear();
  EXPECT_FALSE(f.catalog.LoadScene(scene, "bad/many_errors.scene.json", f.errors));
  // Compares the whole text, so the order and the full wording must repeat, which the table test
  // does not ask for.
  EXPECT_EQ(f.Errors(), first);
}

}  // namespace
}  // namespace horde::test
