// The screens as the shipped scene wires them: the HUD reads the gun in hand, the start panel
// goes with the first press, the buttons reach their operations through the real pointer path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/all_types.h"
#include "economy/weapon_upgrade_ui.h"
#include "game_flow/level_control.h"
#include "platform/animation/animator.h"
#include "platform/core/asset_database.h"
#include "platform/core/time.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/storage/settings.h"
#include "platform/ui/icon_atlas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "player/character_control.h"
#include "screens/end_level_manager.h"
#include "screens/game_ui_control.h"
#include "screens/gameplay_ui.h"
#include "screens/instruction_control.h"
#include "services/ad_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {
namespace {

// Fixture for tests on the shipped scene. The member order matters: the input session is built
// from the world's engine, so the world comes first and, as members are destroyed in reverse,
// outlasts it.
struct ShippedScreens : ::testing::Test {
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    test::ResetShippedAssets();
    // The ad controller's class-wide state outlives a test's world, so it is cleared before and
    // after each test to keep one test's ads from affecting the next.
    AdControl::ResetClassState();
  }
  void TearDown() override { AdControl::ResetClassState(); }

  void Load() {
    // A fatal assertion inside a helper only leaves that helper, so the wrapper is needed to stop
    // here when loading fails. In the same way, a failure in this method returns to the test body
    // without ending the test.
    ASSERT_NO_FATAL_FAILURE(test::LoadShippedScene(world, source));
    world.Frames(2);
    ASSERT_NE(GameplayUI::Instance, nullptr);
    ASSERT_NE(GameUIControl::Instance, nullptr);
    ASSERT_NE(InstructionControl::Instance, nullptr);
  }
  void Tap(GameObject& element) { test::TapElement(input, element); }
  // Takes the full path from a root object, with the names joined by slashes, so renaming or
  // moving an element in the shipped scene means updating the paths in these tests.
  GameObject& Find(const std::string& path) { return test::FindShipped(world, path); }

  JsonSceneSource source{test::ShippedAssetsDir()};
  test::TestWorld world;
  ScriptedInputSession input{world.engine()};
};

TEST_F(ShippedScreens, HudShowsTheGunInHandAndTheFirstPressTakesTheStartPanel) {
  Load();
  InstructionControl& guide = *InstructionControl::Instance;
  EXPECT_TRUE(guide.StartPanel->activeSelf());
  EXPECT_FALSE(GameUIControl::Instance->SettingPanel->activeSelf());
  EXPECT_FALSE(GameUIControl::Instance->EndGamePanel->activeSelf());

  // The gun is not taken to be in hand right after loading. The wait is capped at 240 frames, so a
  // gun that never arrives fails the test instead of hanging it.
  ASSERT_TRUE(world.FramesUntil([] { return CharacterControl::Instance->GetEquippedWeapon() != nullptr; }, 240));
  // One more frame lets the HUD pick up the new gun before its texts are compared with the gun's
  // own counts.
  world.Frames(1);
  const WeaponBehaviour& gun = *CharacterControl::Instance->GetEquippedWeapon();
  GameplayUI& hud = *GameplayUI::Instance;
  EXPECT_EQ(hud.CurrentWP.Get(), &gun);
  EXPECT_EQ(hud.AmmoLeftText->text, std::to_string(gun.GetAmmunitionCurrent()));
  EXPECT_EQ(hud.AmmoMaxText->text, std::to_string(gun.GetAmmunitionTotal()));
  EXPECT_FALSE(hud.MagazineObject->activeSelf()) << "the counter is for power-up guns only";

  hud.ExtendCrossHair();
  world.Frames(1);
  EXPECT_GT(hud.CrossHair->GetFloat("CHExtend"), 0.0f) << "the crosshair's animator follows the spread";

  // Press and release each get a frame of their own, so the game sees the finger go down and then
  // come up.
  input.input.Press(360, 400);
  world.Frames(1);
  input.input.Release();
  world.Frames(1);
  EXPECT_TRUE(LevelControl::Instance->LevelStarted);
  EXPECT_FALSE(guide.StartPanel->activeSelf());
}

// Opened before the first tap, the upgrade screen is the only thing in front: the start panel's
// title and hint would otherwise lie over the part rows and the gun card. Closed again, the start
// screen is back as it was, and the level starts with the next tap.
TEST_F(ShippedScreens, TheUpgradeScreenOpenedBeforeTheStartTakesTheStartPanelAwayUntilItCloses) {
  Load();
  InstructionControl& guide = *InstructionControl::Instance;
  GameObject& button = Find("Upgrade Canvas/Upgrade Screen/Upgrade Button");
  // The checks here use activeInHierarchy, not activeSelf, so the panel counts as hidden whether
  // it or one of its parents is switched off.
  ASSERT_TRUE(guide.StartPanel->activeInHierarchy());
  ASSERT_TRUE(world.FramesUntil([] { return CharacterControl::Instance->GetEquippedWeapon() != nullptr; }, 240));

  Tap(button);
  // Opening is not immediate, so the test waits for the screen's own flag, up to 120 frames,
  // before looking at what lies behind it.
  ASSERT_TRUE(world.FramesUntil([] { return WeaponUpgradeUI::Instance->IsUpgradingOn; }, 120))
      << "the gun is raised for inspection, then the screen opens";
  // A press elsewhere starts the level, as the tap further down does. Had this one also reached
  // the game, the start panel would be gone for the wrong reason.
  EXPECT_FALSE(LevelControl::Instance->LevelStarted) << "the tap was the button's";
  EXPECT_FALSE(guide.StartPanel->activeInHierarchy()) << "the start panel shows through the open upgrade screen";

  Tap(button);
  ASSERT_TRUE(world.FramesUntil([] { return !WeaponUpgradeUI::Instance->IsUpgradingOn; }, 120));
  EXPECT_TRUE(guide.StartPanel->activeInHierarchy()) << "closed before the start, the start screen is back";

  // The middle of the default 720 x 1280 screen, used as an ordinary tap to start the level.
  input.Tap({360, 640});
  ASSERT_TRUE(LevelControl::Instance->LevelStarted);
  EXPECT_FALSE(guide.StartPanel->activeInHierarchy());
  WeaponUpgradeUI::Instance->ShowUpgrades();  // the button waits for the first stage; the screen's own calls
  // Opening and closing once more repeats what brought the start panel back earlier. With the
  // level started, the same close must leave it hidden.
  WeaponUpgradeUI::Instance->TurnOffUpgrade();
  world.Frames(1);
  EXPECT_FALSE(guide.StartPanel->activeInHierarchy()) << "a started level never shows the start panel again";
}

TEST_F(ShippedScreens, SettingsButtonsPauseAndResumeAndTheSwitchesFlip) {
  Load();
  Tap(Find("Screens/HUD Canvas/HUD/Settings Button"));
  ASSERT_TRUE(GameUIControl::Instance->SettingPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The stored value is read first, so the test does not depend on the default. The expected 1 -
  // sound turns 1 into 0 and 0 into 1, which holds only while the setting is one of those two.
  const int sound = Settings::GetInt("IsSoundOn");
  Tap(Find("Screens/Panels Canvas/Settings Panel/Card/Sound/Sound Switch"));
  EXPECT_EQ(Settings::GetInt("IsSoundOn"), 1 - sound);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "still paused while the panel is open";
  Tap(Find("Screens/Panels Canvas/Settings Panel/Card/Resume"));
  EXPECT_FALSE(GameUIControl::Instance->SettingPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ShippedScreens, LossShowsTheLoseScreenAndItsButtonRestartsTheLevelWithTheReward) {
  Load();
  // The outcome is forced directly, with no play before it, so the reward shown is the one for a
  // level lost at once.
  LevelControl::Instance->LoseGame();
  EndLevelManager& screen = *GameUIControl::Instance->EndGamePanel->GetComponent<EndLevelManager>();
  ASSERT_TRUE(screen.LoseGamePanel->activeSelf());
  EXPECT_EQ(screen.RewardLoseText->text, "20");
  Tap(Find("Screens/Panels Canvas/End Panel/Lose Panel/Claim"));
  // Money is compared with the reward itself, so this also relies on the balance starting at zero:
  // 0 + 20 = 20.
  EXPECT_EQ(Settings::GetFloat("Money"), 20.0f);
  EXPECT_TRUE(LevelControl::Instance->IsLoadingScene);
}

TEST_F(ShippedScreens, WinScreenTripledRewardButtonPaysThreeTimes) {
  Load();
  LevelControl::Instance->WinGame();
  EndLevelManager& screen = *GameUIControl::Instance->EndGamePanel->GetComponent<EndLevelManager>();
  ASSERT_TRUE(screen.WinGamePanel->activeSelf());
  EXPECT_EQ(screen.RewardWinText->text, "50");
  // The tripled offer is worked out from the plain reward: 3 x 50 = 150.
  EXPECT_EQ(screen.X3RewardText->text, "150");
  Tap(Find("Screens/Panels Canvas/End Panel/Win Panel/Claim X3"));
  // Exactly 150 is paid. The tripled reward replaces the plain one; paying both would leave 50 +
  // 150 = 200.
  EXPECT_EQ(Settings::GetFloat("Money"), 150.0f);
  // The restart is given 0.2 seconds to begin after this button, whereas the lose screen's claim
  // is checked straight after the tap.
  world.Seconds(0.2);
  EXPECT_TRUE(LevelControl::Instance->IsLoadingScene);
}

}  // namespace
}  // namespace horde

namespace horde {
namespace {

TEST_F(ShippedScreens, UpgradeHintArrowStandsAboveTheUpgradeButton) {
  Load();
  ASSERT_NE(WeaponUpgradeUI::Instance, nullptr);
  InstructionControl& guide = *InstructionControl::Instance;
  guide.StartTapToUpgradeInstruction();
  ASSERT_TRUE(guide.UpgradeArrow->activeSelf());
  world.Frames(1);  // a layout pass: the arrow must not fall back to where the layout file put it
  // The expected place is asked from the upgrade screen, not written as numbers, so the button can
  // move in the layout without breaking the test. The arrow shares its x and stands
  // kUpgradeArrowOffset further along y, each within half a unit.
  const Vec3 button = WeaponUpgradeUI::Instance->GetUpgradeButtonPos();
  const Vec2 arrow = guide.UpgradeArrow->GetComponent<RectTransform>()->canvasPosition();
  EXPECT_NEAR(arrow.x, button.x, 0.5f);
  EXPECT_NEAR(arrow.y, button.y + InstructionControl::kUpgradeArrowOffset, 0.5f);
}

}  // namespace
}  // namespace horde
