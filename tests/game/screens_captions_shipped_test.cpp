// What the shipped scene tells the player about choices and levels: each pickup and each road
// carries a short label of what it gives or where it goes, and the start panel and the end screens
// name the level being played, with a win line of the level's own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "game_flow/level_caption.h"
#include "game_flow/level_control.h"
#include "game_flow/road_selection.h"
#include "game_flow/stage_item.h"
#include "game_flow/stored_keys.h"
#include "platform/data/json_scene_source.h"
#include "platform/render/text_mesh.h"
#include "platform/storage/settings.h"
#include "platform/ui/label.h"
#include "screens/level_caption_label.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

// The source is declared above the world so that it is destroyed after it.
struct ShippedCaptions : ::testing::Test {
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override { ResetShippedAssets(); }
  // Both numbers go into the settings before the scene loads, since the loaded scene takes its
  // level from them. A failed ASSERT in here only leaves this helper, which is why callers wrap it
  // in ASSERT_NO_FATAL_FAILURE before they touch LevelControl::Instance.
  void Load(int activeLevel, int levelsWon) {
    Settings::SetInt(keys::kActiveLevel, activeLevel);
    Settings::SetInt(keys::kCurrentLevel, levelsWon);
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
    world.Frames(2);
    ASSERT_NE(LevelControl::Instance, nullptr);
  }
  // Null means either that nothing is at the path or that the object there has no Label.
  const Label* LabelAt(const std::string& path) {
    GameObject* g = world.scene().Find(path);
    return g ? g->GetComponent<Label>() : nullptr;
  }
  JsonSceneSource source{ShippedAssetsDir()};
  TestWorld world;
};

TEST_F(ShippedCaptions, EveryPickupAndRoadSaysWhatItIs) {
  ASSERT_NO_FATAL_FAILURE(Load(0, 0));
  std::vector<StageItem*> items;
  std::vector<RoadSelection*> roads;
  world.scene().FindObjectsOfType(items, true);
  world.scene().FindObjectsOfType(roads, true);
  // The minimum counts keep the loops below from passing on an empty list.
  ASSERT_GE(items.size(), 6u);
  ASSERT_GE(roads.size(), 6u);
  // Looks at direct children only, and the last one named Label wins. A missing child, a missing
  // TextMesh and an empty text all give an empty string, so one check by the caller covers the
  // three.
  auto labelOf = [](const Component* c) -> std::string {
    const GameObject* label = nullptr;
    for (size_t i = 0; i < c->gameObject().childCount(); ++i)
      if (c->gameObject().child(i)->name == "Label") label = c->gameObject().child(i);
    const TextMesh* text = label ? label->GetComponent<TextMesh>() : nullptr;
    return text ? text->text : "";
  };
  for (const StageItem* item : items) {
    SCOPED_TRACE(item->gameObject().Path());
    const std::string text = labelOf(item);
    EXPECT_FALSE(text.empty());
    // The size is in bytes, so a character outside ASCII uses up more than one of the ten.
    EXPECT_LE(text.size(), 10u) << "short enough to read at a glance: " << text;
  }
  // The two roads of a fork say different places, and none keeps the template's placeholder.
  std::set<std::string> seen;
  for (const RoadSelection* road : roads) {
    // Roads with Testing anywhere in their path are left out, and their texts do not count as
    // seen.
    if (road->gameObject().Path().find("Testing") != std::string::npos) continue;
    SCOPED_TRACE(road->gameObject().Path());
    const std::string text = labelOf(road);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, "ROAD");
    // The set spans the whole scene, so a text repeated at a different fork fails as well.
    EXPECT_TRUE(seen.insert(text).second) << "two roads say " << text;
  }
}

TEST_F(ShippedCaptions, EachLevelHasItsOwnNameAndWinLine) {
  ASSERT_NO_FATAL_FAILURE(Load(0, 0));
  std::set<std::string> titles, lines;
  for (const auto& level : LevelControl::Instance->LevelList) {
    ASSERT_TRUE(level);
    SCOPED_TRACE(level->name);
    const auto* caption = level->GetComponent<LevelCaption>();
    ASSERT_NE(caption, nullptr);
    // The insert catches a repeated title, the second half an empty one, which the set would
    // accept the first time. Titles and win lines are kept in separate sets.
    EXPECT_TRUE(titles.insert(caption->Title).second && !caption->Title.empty());
    EXPECT_TRUE(lines.insert(caption->WinLine).second && !caption->WinLine.empty());
  }
}

TEST_F(ShippedCaptions, TheStartPanelAndTheEndScreensNameTheLevelPlayed) {
  // Twelve levels won: the player is on the thirteenth, which plays the fifth level of the list.
  ASSERT_NO_FATAL_FAILURE(Load(4, 12));
  // The name comes from the active level, index 4 of the list, while the number is the levels won
  // plus one: 12 + 1 = 13.
  const std::string name = LevelControl::Instance->ActiveLevelObject->GetComponent<LevelCaption>()->Title;
  const std::string heading = "Level 13 \u00b7 " + name;
  const Label* start = LabelAt("Screens/Tutorial Canvas/Start Panel/Level Heading");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->text, heading);

  // The win raises the stored count to 13, so a heading worked out again from it would say Level
  // 14. The comparison with the earlier heading guards against that.
  LevelControl::Instance->WinGame();
  world.Frames(2);
  const Label* won = LabelAt("Screens/Panels Canvas/End Panel/Win Panel/Level Heading");
  const Label* line = LabelAt("Screens/Panels Canvas/End Panel/Win Panel/Subtitle");
  ASSERT_NE(won, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(won->text, heading) << "the win is counted in the progress, not in the number shown";
  EXPECT_EQ(line->text, LevelControl::Instance->ActiveLevelObject->GetComponent<LevelCaption>()->WinLine);
}

TEST_F(ShippedCaptions, TheLoseScreenNamesTheLevelToo) {
  ASSERT_NO_FATAL_FAILURE(Load(1, 1));
  LevelControl::Instance->LoseGame();
  world.Frames(2);
  const Label* lost = LabelAt("Screens/Panels Canvas/End Panel/Lose Panel/Level Heading");
  ASSERT_NE(lost, nullptr);
  // One level won gives number 2, and active level 1 is the second in the list. The name is
  // written out here, so renaming that level or reordering the list means changing this line.
  EXPECT_EQ(lost->text, "Level 2 \u00b7 Back Yards");
}

}  // namespace
}  // namespace horde::test
