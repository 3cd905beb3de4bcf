// The ad controller: one per run across reloads, the interstitial gate after 40 s of play, and
// rewarded requests that hand their success action back at once.
#include <gtest/gtest.h>

#include "services_test_scene.h"

namespace horde::test {
namespace {

using Delegate = AdControl::AdControlDelegate;

// The counters show which action of a rewarded request ran. The delegates capture `this`, so they
// write into the fixture itself; gtest builds a new fixture for each test, so both counts start at
// zero.
struct AdControlTest : ServicesTest {
  int successes = 0;
  int failures = 0;
  void AskReward() {
    // Needs a claimed Instance, so a test calls Load and runs a frame first. The name "Success"
    // given to the delegate turns up in the log line that the reward test looks for.
    AdControl::Instance->ShowRewardedAd("claim_x3_reward", Delegate([this] { ++successes; }, "Success"),
                                        Delegate([this] { ++failures; }, "Fail"));
  }
  // A running total of the fixture's simulated network, which a scene reload does not reset.
  int Interstitials() { return sdks.ads().shownCount(AdType::Interstitial); }
};

TEST_F(AdControlTest, StartUpInitialisesTheNetworkForBothAdTypesWithConsent) {
  Load();
  // The load alone does not claim Instance; that happens at the first-active hook, which needs a
  // frame.
  world.Frames(1);
  ASSERT_NE(AdControl::Instance, nullptr);
  EXPECT_TRUE(AdControl::ObjectOn);
  EXPECT_TRUE(sdks.ads().IsInitialized());
  EXPECT_EQ(sdks.ads().requestedTypes(), 131);
  EXPECT_TRUE(sdks.ads().consent());
  EXPECT_EQ(AdControl::Instance->TimeBeforeShowAd, 40);
  EXPECT_EQ(Log::CapturedCount("False"), 1);
}

TEST_F(AdControlTest, TheNetworkGetsTheConfiguredKeyUnlessTheSceneNamesOne) {
  // The fixture's constructor has already installed its own SDKs. They come off before the load,
  // so that the controller starts up against the configured ones.
  sdks.Uninstall();
  SdkConfig config;
  config.adAppKey = std::string(48, '7');
  SimulatedSdks configured(config);
  configured.Install(world.engine());
  Load();
  world.Frames(1);
  EXPECT_TRUE(configured.ads().IsInitialized());
  // The log holds the key only in masked form. The expected text is built with the same
  // MaskAppKey, so the test does not depend on what the mask looks like.
  EXPECT_EQ(Log::CapturedCount("Ad network (simulated): initialised with application key " +
                               MaskAppKey(config.adAppKey) + ", ad types 131, consent given"),
            1);
  // `configured` is a local and dies before the fixture does. Putting the fixture's own SDKs back
  // leaves its destructor the ones it expects to uninstall.
  configured.Uninstall();
  sdks.Install(world.engine());
}

TEST_F(AdControlTest, AdsSwitchedOffNeverReachTheNetworkAndRunNoAction) {
  // Set before the load, because Build copies the flag onto the controller it creates.
  source.showingAd = false;
  Load();
  // One second past the 40 s gate, so a closed gate cannot be the reason that nothing shows.
  PlaySeconds(41);
  EXPECT_FALSE(sdks.ads().IsInitialized());
  EXPECT_TRUE(AdControl::Instance->AdReadyToShow);  // the gate still opens; nothing is asked
  AdControl::Instance->ShowInterstialAd();
  AskReward();
  world.Frames(3);
  EXPECT_EQ(Interstitials(), 0);
  EXPECT_EQ(sdks.ads().shownCount(AdType::RewardedVideo), 0);
  // With ads switched off neither action runs. That differs from ads being on with no video
  // available, where the success action still runs.
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(failures, 0);
}

TEST_F(AdControlTest, RewardedRequestGrantsTheRewardAtOnceWithOrWithoutAVideo) {
  struct Case {
    AdAvailability ads;
    int videosShown;
  };
  for (Case c : {Case{AdAvailability::None, 0}, Case{AdAvailability::Rewarded, 1}, Case{AdAvailability::All, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.ads));
    sdks.config().ads = c.ads;
    // The counters belong to the fixture, so without this the second case would begin at 1.
    successes = failures = 0;
    Load();
    world.Frames(1);
    // The network outlives the cases and its count adds up: the Rewarded case leaves it at 1, so
    // the All case is judged on 2 - 1 = 1.
    const int before = sdks.ads().shownCount(AdType::RewardedVideo);
    AskReward();
    EXPECT_EQ(successes, 1);  // during the request, before any video has been watched
    EXPECT_EQ(sdks.ads().shownCount(AdType::RewardedVideo) - before, c.videosShown);
    world.Seconds(3);  // the video ends; the flow runs neither action again
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(Log::CapturedContains("Ad Control Reward Granted Method here Success"));
  }
}

TEST_F(AdControlTest, DelegateOfAnOperationCallsItByNameUntilItsTargetIsGone) {
  Load();
  // Lets the scene's own controller claim Instance first, which is what makes the next one a
  // duplicate.
  PlaySeconds(41);
  // A second controller is a duplicate: it removes itself at its first-active hook.
  auto* duplicate = world.scene().CreateObject("Duplicate")->AddComponent<AdControl>();
  // The flag belongs to each controller, so the duplicate's is opened by hand. No frame may run
  // before the first delegate call, or the duplicate would already be removing itself.
  duplicate->AdReadyToShow = true;
  Delegate delegate = Delegate::Of(*duplicate, "ShowInterstialAd");
  EXPECT_EQ(delegate.ToString(), "AdControl.ShowInterstialAd");
  delegate();
  EXPECT_EQ(Interstitials(), 1);
  // The registered operation is spelt "Interstial". An unknown name is logged when the delegate is
  // made, not when it is called: this one is never called.
  Delegate misspelt = Delegate::Of(*duplicate, "ShowInterstitialAd");
  EXPECT_EQ(Log::CapturedCount("AdControl: AdControl.ShowInterstitialAd is not a registered operation; the action "
                               "will do nothing"),
            1);
  world.Seconds(3);  // the duplicate is gone and the interstitial has closed
  EXPECT_EQ(world.scene().Find("Duplicate"), nullptr);
  // The delegate has outlived its target, so the call must do nothing and the count stays at 1.
  delegate();
  EXPECT_EQ(Interstitials(), 1);
}

TEST_F(AdControlTest, InterstitialWaitsForMoreThanFortySecondsOfPlay) {
  Load();
  PlaySeconds(39);
  AdControl::Instance->ShowInterstialAd();
  EXPECT_EQ(Interstitials(), 0);
  EXPECT_FALSE(AdControl::Instance->AdReadyToShow);
  PlaySeconds(2);
  EXPECT_TRUE(AdControl::Instance->AdReadyToShow);
  AdControl::Instance->ShowInterstialAd();
  EXPECT_EQ(Interstitials(), 1);
}

TEST_F(AdControlTest, PausedTimeDoesNotCountTowardsTheGate) {
  Load();
  PlaySeconds(30);
  Time::SetTimeScale(0);
  // Has to be Seconds: PlaySeconds waits for game time, which stands still at scale 0, and would
  // never return. Had these 20 s counted, the gate would have opened at 50 s.
  world.Seconds(20);
  Time::SetTimeScale(1);
  EXPECT_FALSE(AdControl::Instance->AdReadyToShow);
  EXPECT_NEAR(AdControl::AdTimeCD, 30.0f, 0.05f);
  // 30 s before the pause and 11 s after it make 41 s of play.
  PlaySeconds(11);
  EXPECT_TRUE(AdControl::Instance->AdReadyToShow);
}

TEST_F(AdControlTest, NoInterstitialLoadedShowsNothing) {
  // Only rewarded videos are on offer. The gate is open after 41 s, so the missing interstitial is
  // the one thing that stops the request.
  sdks.config().ads = AdAvailability::Rewarded;
  Load();
  PlaySeconds(41);
  AdControl::Instance->ShowInterstialAd();
  EXPECT_EQ(Interstitials(), 0);
}

TEST_F(AdControlTest, ControllerSurvivesReloadsAndTheDuplicateRemovesItself) {
  Load();
  world.Frames(1);  // the instance is claimed at the first-active hook
  AdControl* first = AdControl::Instance;
  ASSERT_NE(first, nullptr);
  PlaySeconds(30);
  Reload();
  world.Frames(2);  // the duplicate's first-active hook, then its deferred removal
  EXPECT_EQ(source.builds, 2);
  EXPECT_EQ(AdControl::Instance, first);
  std::vector<AdControl*> controllers;
  world.scene().FindObjectsOfType(controllers, true);
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_EQ(controllers[0], first);
  // The reload at 30 s showed nothing and the surviving counter kept running.
  first->ShowInterstialAd();
  EXPECT_EQ(Interstitials(), 0);
  // A counter restarted by the reload would stand near zero here.
  EXPECT_GT(AdControl::AdTimeCD, 30.0f);
  // 30 + 11 = 41 s, which opens the gate only if play before the reload still counts. The reload
  // that follows checks that the open gate survives too.
  PlaySeconds(11);
  Reload();
  first->ShowInterstialAd();
  EXPECT_EQ(Interstitials(), 1);
  // Each reload builds another controller, and none of them may initialise the network a second
  // time.
  EXPECT_EQ(Log::CapturedCount("Ad network (simulated): already initialised; the second call is ignored"), 0);
}

}  // namespace
}  // namespace horde::test
