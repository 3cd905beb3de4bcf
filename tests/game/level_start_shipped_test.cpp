// The shipped level waits for TAP TO START: a press on a button before it (the upgrade button,
// which opens the upgrade screen, and again to close it) belongs to that button. The level must not
// run on behind the upgrade screen and set off by itself when the screen closes.
#include <gtest/gtest.h>

#include "app/all_types.h"
#include "economy/weapon_upgrade_ui.h"
#include "game_flow/level_control.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/ui/rect_transform.h"
#include "screens/instruction_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

TEST(LevelStartShipped, ButtonsPressedBeforeTheStartLeaveTheLevelWaitingForTheTap) {
  RegisterAllTypes();
  ResetShippedAssets();
  JsonSceneSource source{ShippedAssetsDir()};
  TestWorld world;
  ScriptedInputSession input{world.engine()};
  ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
  world.Frames(10);
  ASSERT_NE(WeaponUpgradeUI::Instance, nullptr);
  ASSERT_NE(InstructionControl::Instance, nullptr);
  WeaponUpgradeUI& screen = *WeaponUpgradeUI::Instance;
  LevelControl& level = *LevelControl::Instance;
  GameObject* startPanel = InstructionControl::Instance->StartPanel.Get();
  ASSERT_NE(startPanel, nullptr);
  auto tapAt = [&](Vec2 p) {
    input.input.Press(p.x, p.y);
    world.Frames(1);
    input.input.Release();
    world.Frames(1);
  };
  const Vec2 button = screen.UpgradeButton->GetComponent<RectTransform>()->screenRect().center();

  tapAt(button);
  ASSERT_TRUE(world.FramesUntil([&] { return screen.IsUpgradingOn; }, 300));
  EXPECT_FALSE(level.LevelStarted) << "the upgrade button's press is not the start";
  world.Frames(60);
  tapAt(button);  // closes the screen again
  ASSERT_TRUE(world.FramesUntil([&] { return !screen.IsUpgradingOn; }, 300));
  world.Frames(120);
  EXPECT_FALSE(level.LevelStarted) << "nothing sets off by itself once the screen closes";
  EXPECT_TRUE(startPanel->activeInHierarchy()) << "TAP TO START is still asked for";

  tapAt({360, 900});  // the open view
  EXPECT_TRUE(level.LevelStarted);
  EXPECT_FALSE(startPanel->activeInHierarchy());
}

}  // namespace
}  // namespace horde::test
