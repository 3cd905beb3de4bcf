// The tutorial: start panel, the shooting hint and its delay after the first touch, the upgrade
// steps, completion stored once and never shown again.
#include <gtest/gtest.h>

#include "game_flow/stored_keys.h"
#include "platform/core/log.h"
#include "platform/storage/settings.h"
#include "screens_test_scene.h"

namespace horde {
namespace {

using test::ScreensTest;

TEST_F(ScreensTest, StartPanelShowsUntilTheFirstPress) {
  Load();
  EXPECT_TRUE(guide().StartPanel->activeSelf());
  EXPECT_FALSE(guide().Finger->activeSelf());
  EXPECT_FALSE(guide().UpgradeArrow->activeSelf());
  // The press is never released: going down is enough to start the level and remove the panel.
  input.input.Press(360, 640);
  world.Frames(1);
  EXPECT_TRUE(level().LevelStarted);
  EXPECT_FALSE(guide().StartPanel->activeSelf());
}

TEST_F(ScreensTest, FingerShowsAtOnceUntilTheFirstTouchThenAfterFiveSeconds) {
  Load();
  guide().TurnOnOffFingerControl(true);  // the character arrived at a stage
  world.Frames(1);
  EXPECT_TRUE(guide().Finger->activeSelf()) << "a fresh install shows the hint at once";

  input.input.Press(360, 640);
  world.Frames(1);
  EXPECT_FALSE(guide().Finger->activeSelf());
  EXPECT_FALSE(guide().IsShootingInstructionOn);
  // The first touch is stored as well as cleared from the running tutorial, and this flag is what
  // separates the immediate hint from the delayed one.
  EXPECT_EQ(Settings::GetInt(keys::kInstructionShooting), 1);
  input.input.Release();
  world.Frames(1);

  // Off and on again stands for moving between stages, and the new stage begins its wait from
  // zero.
  guide().TurnOnOffFingerControl(false);  // the stage finished
  guide().TurnOnOffFingerControl(true);   // the next stage
  // The two waits bracket the 5 second delay: still hidden at 4.8, shown by 4.8 + 0.3 = 5.1. The
  // margins keep the test from depending on the exact frame.
  world.Seconds(4.8);
  EXPECT_FALSE(guide().Finger->activeSelf()) << "once touched, the hint waits 5 seconds";
  world.Seconds(0.3);
  EXPECT_TRUE(guide().Finger->activeSelf());
  guide().TurnOnOffFingerControl(false);
  EXPECT_FALSE(guide().Finger->activeSelf());
  // Hiding the finger also clears the time waited, so the next stage does not inherit part of the
  // delay.
  EXPECT_EQ(guide().WaitTime, 0.0f);
}

TEST_F(ScreensTest, CompletedUpgradeTutorialIsStoredAndNotShownAgain) {
  Load();
  GameObject& row = *Find("Screens/Part Row");
  // Reward ads are held back until the tutorial is complete; the same call returns true once
  // completion is stored below.
  EXPECT_FALSE(guide().CheckIfAvailableForRewardAd());
  // Called too early on purpose. The steps run in order, and the hold step is accepted only from
  // step 1, so this call must change nothing.
  guide().StartHoldForUpgradeInstruction(&row);
  EXPECT_EQ(guide().InstructionStep, 0) << "holding is not offered before the button was pointed at";

  guide().StartTapToUpgradeInstruction();
  EXPECT_EQ(guide().InstructionStep, 1);
  EXPECT_TRUE(guide().UpgradeArrow->activeSelf());
  EXPECT_TRUE(guide().BG->activeSelf());

  guide().StartHoldForUpgradeInstruction(&row);
  EXPECT_EQ(guide().InstructionStep, 2);
  EXPECT_TRUE(guide().HoldToUpgradeArrow->activeSelf());
  // On the row's icon, above its middle, so the price under it stays in view.
  EXPECT_EQ(guide().HoldToUpgradeArrow->transform().position(), Vec3(300, 900 + InstructionControl::kHoldArrowRise, 0));
  EXPECT_FALSE(guide().UpgradeArrow->activeSelf());

  // The purchase moves the step from 2 straight to 4, and the upgrade arrow returns to point at
  // the button that closes the screen.
  guide().FinishHoldForUpgradeInstruction();
  EXPECT_EQ(guide().InstructionStep, 4);
  EXPECT_FALSE(guide().HoldToUpgradeArrow->activeSelf());
  EXPECT_TRUE(guide().UpgradeArrow->activeSelf()) << "now pointing the way out";
  EXPECT_EQ(Log::CapturedCount("Enter Tap Tp Quit Instruction"), 1);
  EXPECT_EQ(Settings::GetInt(keys::kInstructionOn), 0) << "not completed until the screen is left";

  // Leaving from step 4 is what completes the tutorial: the flag is stored and the step returns to
  // 0.
  guide().FinishQuitUpgradeInstruction();
  EXPECT_EQ(Settings::GetInt(keys::kInstructionOn), 1);
  EXPECT_EQ(guide().InstructionStep, 0);
  EXPECT_FALSE(guide().UpgradeArrow->activeSelf());
  EXPECT_TRUE(guide().CheckIfAvailableForRewardAd());
  EXPECT_EQ(Log::CapturedCount("Finish All Instruction"), 1);

  // Asked again in the same scene, the finished tutorial stays at step 0. The check after the
  // reload covers the other case, a new controller that knows of it only from storage.
  guide().StartTapToUpgradeInstruction();
  EXPECT_EQ(guide().InstructionStep, 0);

  // A new scene (the next level) reads the stored flag.
  level().ResetScene();
  // The reset does not take effect at once, so time is given for the rebuild, then a frame for the
  // new copies to start. The row reference above belongs to the old scene and is not used past
  // this point.
  world.Seconds(0.3);
  world.Frames(1);
  EXPECT_FALSE(guide().AllInstructionOn);
  guide().StartTapToUpgradeInstruction();
  EXPECT_EQ(guide().InstructionStep, 0);
  EXPECT_FALSE(guide().UpgradeArrow->activeSelf());
}

TEST_F(ScreensTest, LeavingTheUpgradeScreenBeforeBuyingStartsTheTutorialOver) {
  Load();
  guide().StartTapToUpgradeInstruction();
  guide().StartHoldForUpgradeInstruction(Find("Screens/Part Row"));
  // The same call that completes the tutorial from step 4 comes here at step 2, before a purchase,
  // so it only clears the arrows and the step. Storing completion here would hide the tutorial
  // from a player who never finished it.
  guide().FinishQuitUpgradeInstruction();
  EXPECT_EQ(guide().InstructionStep, 0);
  EXPECT_FALSE(guide().HoldToUpgradeArrow->activeSelf());
  EXPECT_FALSE(guide().UpgradeArrow->activeSelf());
  EXPECT_EQ(Settings::GetInt(keys::kInstructionOn), 0);
  guide().StartTapToUpgradeInstruction();
  EXPECT_EQ(guide().InstructionStep, 1) << "the next affordable part starts it again";
}

TEST_F(ScreensTest, HoldArrowStepsAsideWhileThePlayerPresses) {
  Load();
  guide().StartTapToUpgradeInstruction();
  guide().StartHoldForUpgradeInstruction(Find("Screens/Part Row"));
  // Kept for the whole test, which works because no reload happens in it.
  Transform& arrow = guide().HoldToUpgradeArrow->transform();
  input.input.Press(300, 900);
  world.Frames(1);
  // The arrow is hidden by scaling it to zero, not by deactivating it, so activeSelf would not
  // reveal the change. Release brings the scale back to 1.
  EXPECT_EQ(arrow.localScale(), Vec3(0));
  // More frames with the finger still down tell a lasting state from one that holds only on the
  // frame of the press.
  world.Frames(3);
  EXPECT_EQ(arrow.localScale(), Vec3(0)) << "hidden for the whole press";
  input.input.Release();
  world.Frames(1);
  EXPECT_EQ(arrow.localScale(), Vec3(1));
}

}  // namespace
}  // namespace horde
