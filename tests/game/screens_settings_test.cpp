// The settings and end panels: pausing, the two switches, the upgrade button's hint, the end panel.
#include <gtest/gtest.h>

#include "game_flow/stored_keys.h"
#include "platform/core/time.h"
#include "platform/storage/settings.h"
#include "screens_test_scene.h"

namespace horde {
namespace {

using test::ScreensTest;

// Reads the switch as the player would see it, from its Animator's IsOn parameter instead of the
// stored setting. The object must carry an Animator, because the result is used without a null
// check.
bool SwitchShows(GameObject& sw) {
  return sw.GetComponent<Animator>()->GetBool("IsOn");
}

TEST_F(ScreensTest, SettingsStartClosedAndPauseTheGameWhileOpen) {
  // Set before loading so that the 1.0 afterwards must come from start-up code; from the normal
  // scale of 1 the check would prove nothing.
  Time::SetTimeScale(0.5f);
  Load();
  EXPECT_FALSE(control().SettingPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f) << "closing at start also resets the time scale";

  Time::SetTimeScale(0.3f);  // a slowed moment when the button is pressed
  control().OpenSetting();
  EXPECT_TRUE(control().SettingPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  const double gameTime = Time::time();
  world.Seconds(0.5);
  EXPECT_EQ(Time::time(), gameTime) << "game time stands still while the settings are open";
  // Closing goes to full speed, not back to the 0.3 in force before the panel opened.
  control().CloseSetting();
  EXPECT_FALSE(control().SettingPanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ScreensTest, SwitchesFlipTheStoredSettingsAndShowThem) {
  Load();  // a fresh install: both on
  control().OpenSetting();
  GameObject& sound = *control().SoundObject;
  GameObject& vibration = *control().VibrationObject;
  EXPECT_TRUE(SwitchShows(sound));
  EXPECT_TRUE(SwitchShows(vibration));

  control().TurnOnOffSound();
  EXPECT_EQ(Settings::GetInt(keys::kIsSoundOn), 0);
  EXPECT_FALSE(SwitchShows(sound));
  EXPECT_TRUE(SwitchShows(vibration)) << "each switch flips only its own setting";
  // The second press takes the setting from 0 back to 1, so the button is shown to toggle and not
  // merely to switch off.
  control().TurnOnOffSound();
  EXPECT_EQ(Settings::GetInt(keys::kIsSoundOn), 1);
  EXPECT_TRUE(SwitchShows(sound));

  control().TurnOnOffVibration();
  EXPECT_EQ(Settings::GetInt(keys::kIsVibrationOn), 0);
  EXPECT_FALSE(SwitchShows(vibration));
}

TEST_F(ScreensTest, EndPanelShowsTheScreenForTheOutcome) {
  Load();
  EXPECT_FALSE(control().EndGamePanel->activeSelf());
  control().ShowEndGamePanel(true);
  EXPECT_TRUE(control().EndGamePanel->activeSelf());
  EXPECT_TRUE(endScreen().WinGamePanel->activeSelf());
  EXPECT_FALSE(endScreen().LoseGamePanel->activeSelf());
}

TEST_F(ScreensTest, ReloadButtonResetsTheSceneOnce) {
  Load();
  const int builds = source.builds;
  control().ReloadScene();
  // No frame runs between the two calls, so this one arrives while the first reload is pending. A
  // second accepted reload would give builds + 2.
  control().ReloadScene();
  world.Seconds(0.5);
  EXPECT_EQ(source.builds, builds + 1);
}

TEST_F(ScreensTest, UpgradeButtonTakesAwayTheUpgradeHint) {
  Load();
  // The hint has to be up first, or the two checks that it is gone would pass without the button
  // doing anything.
  guide().StartTapToUpgradeInstruction();
  ASSERT_TRUE(guide().UpgradeArrow->activeSelf());
  control().ToggleUpgradeWeapon();
  EXPECT_FALSE(guide().UpgradeArrow->activeSelf());
  EXPECT_FALSE(guide().BG->activeSelf());
  EXPECT_EQ(guide().InstructionStep, 1) << "the tutorial goes on inside the upgrade screen";
}

}  // namespace
}  // namespace horde
