/*
 * Drives the simulated ad network through its whole cycle: initialise, ask whether an ad is
 * loaded, show it, and receive the result. Showing an ad only starts it; results come back through
 * callbacks while the world steps frames, so the tests check that the journal is empty right after
 * the call and read it again after stepping. The social SDK takes part as well, because it is the
 * one that tells the game it was hidden or shown around an ad. The remaining tests cover the form
 * of the application key and how it is masked in the log.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/sdk/simulated_sdks.h"
#include "test_world.h"

namespace horde {
namespace {

// Initialize takes the ad types as one integer; the sum names both as long as each type is a bit
// of its own.
constexpr int kBothTypes = static_cast<int>(AdType::Interstitial) + static_cast<int>(AdType::RewardedVideo);

struct AdNetworkTest : ::testing::Test {
  test::TestWorld world;
  SimulatedSdks sdks;
  std::vector<std::string> journal;

  // The SDKs go into the engine before the world starts, so they are in place from the first
  // frame.
  AdNetworkTest() {
    sdks.Install(world.engine());
    world.Start([](Scene&) {});
  }
  void Init(int types = kBothTypes) { sdks.ads().Initialize(sdks.config().adAppKey, types, true); }
  // The callbacks write to the fixture's journal in the order they fire, so one comparison checks
  // both which were called and in what order.
  AdCallbacks Journaling() {
    return {[this] { journal.push_back("success"); }, [this] { journal.push_back("failure"); },
            [this] { journal.push_back("closed"); }};
  }
};

// An ad type is loaded only if the configuration offers it and Initialize asked for it. With All
// configured but only Interstitial initialised, the rewarded ad stays unavailable.
TEST_F(AdNetworkTest, AvailabilityFollowsTheConfiguredTypesAndTheInitialisedTypes) {
  struct Case {
    AdAvailability ads;
    int initTypes;
    bool interstitial, rewarded;
  } cases[] = {
      {AdAvailability::All, kBothTypes, true, true},
      {AdAvailability::Rewarded, kBothTypes, false, true},
      {AdAvailability::None, kBothTypes, false, false},
      {AdAvailability::All, static_cast<int>(AdType::Interstitial), true, false},
  };
  for (const Case& c : cases) {
    SdkConfig config;
    config.ads = c.ads;
    SimulatedSdks local(config);
    EXPECT_FALSE(local.ads().IsAdLoaded(AdType::RewardedVideo)) << "nothing is loaded before initialisation";
    local.ads().Initialize(config.adAppKey, c.initTypes, true);
    EXPECT_EQ(local.ads().IsAdLoaded(AdType::Interstitial), c.interstitial) << static_cast<int>(c.ads);
    EXPECT_EQ(local.ads().IsAdLoaded(AdType::RewardedVideo), c.rewarded) << static_cast<int>(c.ads);
  }
}

TEST_F(AdNetworkTest, ARewardedAdShowsAPlaceholderThenReportsAtTheCallbackSlot) {
  Init();
  std::vector<bool> shown;
  // No completion callback is needed here; the second one records each change between hidden and
  // shown.
  sdks.social().Initialize(nullptr, [&](bool isShown) { shown.push_back(isShown); });
  sdks.ads().ShowAd(AdType::RewardedVideo, Journaling());
  EXPECT_TRUE(journal.empty()) << "nothing is reported inside the Show call";
  EXPECT_TRUE(sdks.ads().placeholderVisible());
  EXPECT_NE(sdks.ads().placeholderLabel().find("Rewarded"), std::string::npos);
  EXPECT_FALSE(sdks.ads().IsAdLoaded(AdType::RewardedVideo)) << "no second ad while one shows";

  world.Frames(1);
  EXPECT_EQ(shown, std::vector<bool>{false}) << "the game is reported hidden at the next slot";
  EXPECT_TRUE(journal.empty());

  Time::SetTimeScale(0.0f);  // a paused game: the ad runs on real time all the same
  // The extra 0.05 seconds carries the clock past the ad's end, so that the closing slot has
  // surely run.
  world.Seconds(sdks.config().adSeconds + 0.05);
  EXPECT_FALSE(sdks.ads().placeholderVisible());
  // Success comes before closed, so a game can grant the reward before it resumes.
  EXPECT_EQ(journal, (std::vector<std::string>{"success", "closed"}));
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  EXPECT_EQ(sdks.ads().shownCount(AdType::RewardedVideo), 1);
  EXPECT_TRUE(sdks.ads().IsAdLoaded(AdType::RewardedVideo)) << "another ad is ready afterwards";
}

TEST_F(AdNetworkTest, AnAdThatCannotShowFailsAtTheSlotWithoutAPlaceholder) {
  struct Case {
    const char* name;
    bool initialise;
    AdAvailability ads;
    bool adFail;
  } cases[] = {
      {"not initialised", false, AdAvailability::All, false},
      {"type not offered", true, AdAvailability::None, false},
      {"--ad-fail", true, AdAvailability::All, true},
  };
  // Each case breaks a single condition for showing an ad, and all three must end in the same lone
  // failure, one frame later.
  for (const Case& c : cases) {
    journal.clear();
    sdks.config().ads = c.ads;
    sdks.config().adFail = c.adFail;
    SimulatedSdks local(sdks.config());
    local.Install(world.engine());
    if (c.initialise) local.ads().Initialize(local.config().adAppKey, kBothTypes, true);
    local.ads().ShowAd(AdType::Interstitial, Journaling());
    EXPECT_TRUE(journal.empty()) << c.name;
    EXPECT_FALSE(local.ads().placeholderVisible()) << c.name;
    world.Frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"failure"}) << c.name;
    // This set of SDKs ends with the loop body while the engine lives on, so it is taken out
    // first.
    local.Uninstall();
  }
}

TEST_F(AdNetworkTest, TheApplicationKeyNeverAppearsInFullInTheLog) {
  const std::string key = sdks.config().adAppKey;
  ASSERT_TRUE(IsWellFormedAppKey(key)) << "the default placeholder has the network's form";
  // Debug level lets the most detailed lines into the capture, so they are searched for the key
  // too.
  Log::SetLevel(LogLevel::Debug);
  Init();
  sdks.ads().ShowAd(AdType::Interstitial, {});
  world.Seconds(sdks.config().adSeconds + 0.1);
  SimulatedSdks other;
  other.ads().Initialize(key.substr(0, 40), kBothTypes, true);  // malformed: logged as an error
  // This key has the right length but upper-case digits, so it is refused for its form alone.
  other.ads().Initialize("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF", kBothTypes, true);
  Log::SetLevel(LogLevel::Info);

  ASSERT_TRUE(Log::CapturedContains("5f0c")) << "the masked form names the key's start";
  ASSERT_TRUE(Log::CapturedContains("(48 characters)"));
  // Looks for every run of five neighbouring key characters in every captured line. The masked
  // form shows four from the start, so it passes, while one character more would fail.
  for (const std::string& line : Log::Captured())
    for (size_t i = 0; i + 5 <= key.size(); ++i)
      EXPECT_EQ(line.find(key.substr(i, 5)), std::string::npos) << "key text in: " << line;
  EXPECT_EQ(Log::Captured().back().find("0123456789"), std::string::npos);
  EXPECT_FALSE(other.ads().IsInitialized());
}

// A well-formed key is exactly 48 lower-case hexadecimal digits. The cases miss by one thing each:
// a character short, upper case, or a final g. Option words are matched by exact case, so "ALL" is
// refused.
TEST(AdTextTest, KeyFormAndAvailabilityOptions) {
  EXPECT_TRUE(IsWellFormedAppKey(std::string(48, 'a')));
  EXPECT_FALSE(IsWellFormedAppKey(std::string(47, 'a')));
  EXPECT_FALSE(IsWellFormedAppKey(std::string(48, 'A')));
  EXPECT_FALSE(IsWellFormedAppKey(std::string(47, 'a') + "g"));
  EXPECT_EQ(MaskAppKey("abcdefgh"), "'ab…' (8 characters)") << "short keys show even less";

  struct Case {
    const char* text;
    bool ok;
    AdAvailability value;
  } cases[] = {{"none", true, AdAvailability::None},
               {"rewarded", true, AdAvailability::Rewarded},
               {"all", true, AdAvailability::All},
               {"ALL", false, AdAvailability::All},
               {"", false, AdAvailability::All}};
  for (const Case& c : cases) {
    AdAvailability a = AdAvailability::All;
    EXPECT_EQ(ParseAdAvailability(c.text, a), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(a, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace horde
