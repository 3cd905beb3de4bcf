// The end panel and the level start as the shipped scene wires them, with the simulated ad
// network: after a revival the game takes touches again, the revival is offered only while a
// rewarded ad can be shown (the plain claim stays the way on), and coins carried into a level light
// the upgrade badge and its hint as soon as the level starts.
#include <gtest/gtest.h>

#include <string>

#include "app/all_types.h"
#include "economy/weapon_upgrade_ui.h"
#include "game_flow/level_control.h"
#include "game_flow/stored_keys.h"
#include "platform/animation/animator.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "player/character_control.h"
#include "screens/end_level_manager.h"
#include "screens/game_ui_control.h"
#include "screens/instruction_control.h"
#include "services/ad_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde {
namespace {

struct ShippedEndPanel : ::testing::Test {
  static void SetUpTestSuite() { RegisterAllTypes(); }
  ShippedEndPanel() { sdks.Install(world.engine()); }
  ~ShippedEndPanel() override { sdks.Uninstall(); }
  void SetUp() override {
    test::ResetShippedAssets();
    AdControl::ResetClassState();
  }
  void TearDown() override { AdControl::ResetClassState(); }

  void Load() {
    ASSERT_NO_FATAL_FAILURE(test::LoadShippedScene(world, source));
    world.Frames(2);
    ASSERT_NE(GameUIControl::Instance, nullptr);
    ASSERT_NE(CharacterControl::Instance, nullptr);
  }
  void TapAt(Vec2 at) { input.Tap(at); }
  void Tap(GameObject& element) { test::TapElement(input, element); }
  GameObject& Find(const std::string& path) { return test::FindShipped(world, path); }
  EndLevelManager& screen() { return *GameUIControl::Instance->EndGamePanel->GetComponent<EndLevelManager>(); }
  GameObject& revive() { return Find("Screens/Panels Canvas/End Panel/Lose Panel/Revive"); }
  // Starts the level with the first tap and lets the player die.
  void StartAndDie() {
    TapAt({360, 640});
    ASSERT_TRUE(LevelControl::Instance->LevelStarted);
    CharacterControl::Instance->CharacterGotHit(2.0f);
    ASSERT_TRUE(CharacterControl::Instance->GetIsDeadStatus());
    world.Frames(1);
    ASSERT_TRUE(screen().LoseGamePanel->activeSelf());
  }

  JsonSceneSource source{test::ShippedAssetsDir()};
  test::TestWorld world;
  ScriptedInputSession input{world.engine()};
  SimulatedSdks sdks;
};

TEST_F(ShippedEndPanel, AfterARevivalTouchesReachTheGameAndTheSettingsButtonAgain) {
  Load();
  ASSERT_NO_FATAL_FAILURE(StartAndDie());
  Tap(revive());
  ASSERT_FALSE(CharacterControl::Instance->GetIsDeadStatus()) << "the revive button revives";
  EXPECT_FALSE(screen().LoseGamePanel->activeSelf());
  world.Seconds(sdks.config().adSeconds + 0.5);  // the rewarded ad has closed

  // A finger on the play field is play, not a touch on the interface.
  input.input.Press(360, 640);
  world.Frames(2);
  EXPECT_FALSE(UI::IsPointerOverUI()) << "nothing of the end panel lies over the play field";
  input.input.Release();
  world.Frames(1);

  Tap(Find("Screens/HUD Canvas/HUD/Settings Button"));
  EXPECT_TRUE(GameUIControl::Instance->SettingPanel->activeSelf()) << "the settings button works again";
}

// Which ad types the network has loaded decides whether the revival is offered; without a
// rewarded ad the lose screen's plain claim still pays and restarts the level.
TEST_F(ShippedEndPanel, TheReviveButtonIsOfferedOnlyWhileARewardedAdCanBeShown) {
  const struct {
    const char* what;
    AdAvailability ads;
    bool offered;
  } cases[] = {{"every ad", AdAvailability::All, true},
               {"rewarded only", AdAvailability::Rewarded, true},
               {"no ads", AdAvailability::None, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Settings::DeleteAll();
    AdControl::ResetClassState();
    test::ResetShippedAssets();
    sdks.config().ads = c.ads;
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_NO_FATAL_FAILURE(StartAndDie());
    EXPECT_EQ(revive().activeInHierarchy(), c.offered);
    if (c.offered) continue;

    // Where the button would be, a tap changes nothing and uses nothing up.
    TapAt(revive().GetComponent<RectTransform>()->screenPosition());
    EXPECT_TRUE(CharacterControl::Instance->GetIsDeadStatus());
    EXPECT_FALSE(screen().LevelCompleted);
    Tap(Find("Screens/Panels Canvas/End Panel/Lose Panel/Claim"));
    EXPECT_EQ(Settings::GetFloat(keys::kMoney), 20.0f) << "the plain claim pays";
    EXPECT_TRUE(LevelControl::Instance->IsLoadingScene) << "and the level starts again";
  }
}

TEST_F(ShippedEndPanel, CoinsCarriedIntoALevelLightTheUpgradeBadgeAndItsHintAtTheStart) {
  Settings::SetFloat(keys::kMoney, 1000.0f);
  Load();
  ASSERT_NE(WeaponUpgradeUI::Instance, nullptr);
  const Animator* badge = WeaponUpgradeUI::Instance->UpgradeButton->GetComponent<Animator>();
  ASSERT_NE(badge, nullptr);
  TapAt({360, 640});
  ASSERT_TRUE(LevelControl::Instance->LevelStarted);
  EXPECT_TRUE(badge->GetBool("CanUpgrade")) << "1000 coins pay for a part of the pistol";
  EXPECT_TRUE(InstructionControl::Instance->UpgradeArrow->activeSelf()) << "the tutorial points at the button";
}

}  // namespace
}  // namespace horde
