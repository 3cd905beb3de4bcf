/*
 * Checks the simulated social SDK, the haptics and the queue that runs posted work, all stepped by
 * the test world's frames. Nothing completes inside the call that starts it: initialisation waits
 * for its configured delay, and posted work waits for a slot. The settings are changed before
 * Initialize is called, so each test picks its own delay or failure.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/sdk/simulated_sdks.h"
#include "test_world.h"

namespace horde {
namespace {

struct SdkTest : ::testing::Test {
  test::TestWorld world;
  SimulatedSdks sdks;
  SdkTest() {
    sdks.Install(world.engine());
    world.Start([](Scene&) {});
  }
};

TEST_F(SdkTest, SocialSdkCompletesInitialisationAfterItsDelay) {
  sdks.config().socialInitSeconds = 0.5f;
  int completions = 0;
  bool initialisedInCallback = false;
  sdks.social().Initialize(
      [&] {
        ++completions;
        initialisedInCallback = sdks.social().IsInitialized();
      },
      nullptr);
  EXPECT_EQ(completions, 0);
  // The steps of 0.4 and 0.2 seconds fall on either side of the 0.5-second delay.
  world.Seconds(0.4);
  EXPECT_EQ(completions, 0) << "not before the delay";
  EXPECT_FALSE(sdks.social().IsInitialized());
  world.Seconds(0.2);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(initialisedInCallback) << "the SDK reports itself initialised inside its completion callback";
  sdks.social().ActivateApp();
  EXPECT_EQ(sdks.social().activationCount(), 1);
}

TEST_F(SdkTest, AFailingSocialSdkStillCallsBackButIsNotInitialised) {
  sdks.config().socialInitFails = true;
  int completions = 0;
  sdks.social().Initialize([&] { ++completions; }, nullptr);
  world.Seconds(sdks.config().socialInitSeconds + 0.1);
  // The callback means finished, not succeeded; callers have to ask IsInitialized for the outcome.
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(sdks.social().IsInitialized());
}

TEST_F(SdkTest, HapticsCountTapsAndTheShakeFadesOnRealTime) {
  // Taps go in through the engine's service and are counted on the simulated object, which proves
  // that the two are connected.
  Haptics* haptics = world.engine().Service<Haptics>();
  ASSERT_NE(haptics, nullptr);
  haptics->PlayLightImpact();
  haptics->PlayLightImpact();
  EXPECT_EQ(sdks.haptics().tapCount(), 2);
  // A second tap does not add up: the shake stays at its full value of 1.
  EXPECT_FLOAT_EQ(sdks.haptics().shakeAmount(), 1.0f);
  // With game time stopped, only real time can make the shake fade.
  Time::SetTimeScale(0.0f);
  world.Frames(1);
  const float afterOneFrame = sdks.haptics().shakeAmount();
  EXPECT_GT(afterOneFrame, 0.0f);
  EXPECT_LT(afterOneFrame, 1.0f);
  world.Seconds(sdks.haptics().shakeSeconds);
  EXPECT_EQ(sdks.haptics().shakeAmount(), 0.0f);
}

TEST_F(SdkTest, WorkPostedFromACallbackRunsAtALaterSlot) {
  std::vector<long long> frames;
  sdks.queue().Post([&] {
    frames.push_back(Time::frameCount());
    sdks.queue().Post([&] { frames.push_back(Time::frameCount()); });
  });
  // The third frame is a spare: it would reveal work that ran twice.
  world.Frames(3);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

}  // namespace
}  // namespace horde
