// Where an error is and what was meant: the line of the JSON pointer, the path of the object it
// belongs to, the nearest known name for a misspelt one, and after a syntax error a word that the
// errors after it may follow from it.
#include <gtest/gtest.h>

#include "data_test_types.h"

namespace horde::test {
namespace {

// One scene text and the one report line it must give. The suite runs once for each row, and the
// name becomes the end of the gtest name, so it must be unique and hold only letters, digits and
// underscores.
struct PlaceCase {
  const char* name;
  const char* text;      // the scene file (its includes come from the fixtures)
  const char* expected;  // the whole first line of the report
};

const PlaceCase kPlaceCases[] = {
    {"object_path_and_line",
     "{\"objects\": [\n"
     "  {\"name\": \"Levels\", \"children\": [\n"
     "    {\"name\": \"Level 8\", \"children\": [\n"
     "      {\"name\": \"Zombie 3\",\n"
     "       \"components\": [{\"type\": \"AllKinds\", \"Count\": -1}]}]}]}]}",
     "s.scene.json: /objects/0/children/0/children/0/components/0/Count: expected a value >= 0, got -1 (line 5, "
     "object 'Levels/Level 8/Zombie 3')"},
    {"near_template",
     "{\"templates\": [{\"id\": \"zombie_khaki\"}],\n"
     " \"objects\": [\n"
     "   {\"template\": \"zombie_khakki\"}]}",
     "s.scene.json: /objects/0/template: missing template: no template with id 'zombie_khakki' (did you mean "
     "'zombie_khaki'?) (line 3)"},
    {"near_field", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"AllKinds\", \"Speeed\": 1}]}]}",
     "s.scene.json: /objects/0/components/0/Speeed: unknown field 'Speeed' of AllKinds (did you mean 'Speed'?) (its "
     "fields: Flag, Count, Speed, Label, Temper, Size, Offset, Weights, Tint, Turn, Target, Mark, Shape, Spawn, Info, "
     "Numbers, ...) (line 1, object 'A')"},
    {"near_object",
     "{\"objects\": [{\"name\": \"Levels\"},\n"
     "  {\"name\": \"B\", \"components\": [{\"type\": \"AllKinds\", \"Target\": \"Levls\"}]}]}",
     "s.scene.json: /objects/1/components/0/Target: missing object 'Levls': no object named 'Levls' at the scene root "
     "(did you mean 'Levels'?) (line 2, object 'B')"},
    {"near_object_key", "{\"objects\": [{\"name\": \"A\", \"postion\": [0, 0, 0]}]}",
     "s.scene.json: /objects/0/postion: unknown key 'postion' of an object (did you mean 'position'?) (expected one "
     "of name, tag, layer, active, position, rotation, scale, components, children, template, overrides) (line 1, "
     "object 'A')"},
    {"syntax_error_then_what_follows",
     "{\"include\": [\"bad/malformed.scene.json\"], \"objects\": [{\"template\": \"zombie\"}]}",
     "bad/malformed.scene.json: line 3, column 18: malformed JSON: syntax error while parsing object key - unexpected "
     "'}'; expected string literal (errors reported after this one may follow from it)"},
};

// Adds nothing to the base but a suite name and the row type; each run builds its own DataFixture
// and Scene, so no row sees what another loaded.
class ErrorPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ErrorPlaces, NameTheLineTheObjectAndTheNearestName) {
  DataFixture f;
  Scene scene(nullptr, "s", 0);
  // The text is passed directly, and "s.scene.json" is the name that the expected lines begin
  // with.
  EXPECT_FALSE(f.catalog.LoadSceneText(scene, GetParam().text, "s.scene.json", f.errors));
  const std::string report = f.Errors();
  // Only the first error is compared, as later ones may follow from it. A report of a single line
  // without a break also works: find then gives npos, and substr returns the whole string.
  EXPECT_EQ(report.substr(0, report.find('\n')), GetParam().expected) << report;
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorPlaces, ::testing::ValuesIn(kPlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(ErrorPlacesTypes, AnUnknownComponentTypeListsTheKnownOnes) {
  DataFixture f;
  Scene scene(nullptr, "s", 0);
  EXPECT_FALSE(f.catalog.LoadSceneText(scene, R"({"objects": [{"components": [{"type": "Markr"}]}]})", "s.scene.json",
                                       f.errors));
  const std::string report = f.Errors();
  // This pins the suggestion and the opening of the list but not the list itself, so registering
  // one more component type does not break the test.
  EXPECT_NE(report.find("unknown component type 'Markr' (did you mean 'Marker'?) (known component types: "),
            std::string::npos)
      << report;
  for (const char* known : {"AllKinds", "BossMarker", "Marker", "Pool", "Probe"})
    EXPECT_NE(report.find(known), std::string::npos) << known << " is missing from\n" << report;
  EXPECT_EQ(report.find("'Component'"), std::string::npos) << "abstract types are not offered";
}

}  // namespace
}  // namespace horde::test
