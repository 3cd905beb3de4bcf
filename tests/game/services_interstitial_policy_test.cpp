// The player's cap on interstitials: off entirely, none in the first levels, at most one every few
// minutes; the stored numbers with their defaults; and the shipped placeholder that covers the
// screen, with the ad's label and a countdown, while the simulated network shows an ad.
#include <gtest/gtest.h>

#include "app/all_types.h"
#include "game_flow/stored_keys.h"
#include "platform/data/json_scene_source.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "platform/ui/label.h"
#include "services/ad_control.h"
#include "services/ad_placeholder_view.h"
#include "services/interstitial_policy.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

namespace policy = interstitial_policy;

TEST(InterstitialPolicy, AllowsOneOnlyWhereTheRulesLeaveRoom) {
  const policy::Rules defaults;
  // The fields are off, gapSeconds and firstLevel. Level 20 at 5000 s would pass both numbers, so
  // only the switch can refuse it.
  const policy::Rules off{true, 180, 4};
  const policy::Rules everyLevel{false, 60, 1};
  const struct {
    const char* name;
    policy::Rules rules;
    int level;
    // Both in seconds; a `last` of -1 means that none has been shown yet.
    double now, last;
    bool allowed;
  } cases[] = {
      {"the first levels of a new player have none", defaults, 3, 1000, -1, false},
      {"the first level allowed, none shown yet", defaults, 4, 1000, -1, true},
      {"turned off, never", off, 20, 5000, -1, false},
      {"too soon after the last", defaults, 9, 1000, 1000 - 179.5, false},
      {"exactly the gap after the last", defaults, 9, 1000, 1000 - 180, true},
      {"a shorter gap of the player's", everyLevel, 1, 100, 30, true},
      {"the player's shorter gap still holds", everyLevel, 1, 100, 50, false},
  };
  // An ad is allowed once now - last reaches the gap: 1000 - 820 = 180 passes and 179.5 does not.
  // With the 60 s gap, 100 - 30 = 70 passes and 100 - 50 = 50 does not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(policy::Allows(c.rules, c.level, c.now, c.last), c.allowed);
  }
}

TEST(InterstitialPolicy, StoredNumbersOverrideTheDefaultsAndNonsenseReadsAsThem) {
  TestWorld world;  // fresh in-memory settings
  policy::Rules r = policy::Read();
  EXPECT_FALSE(r.off);
  EXPECT_EQ(r.gapSeconds, policy::kDefaultGapSeconds);
  EXPECT_EQ(r.firstLevel, policy::kDefaultFirstLevel);
  Settings::SetInt(keys::kInterstitialsOff, 1);
  Settings::SetInt(keys::kInterstitialGapSeconds, 600);
  Settings::SetInt(keys::kInterstitialFirstLevel, 10);
  // Rules are a copy taken when Read is called, so they are read again after every change to the
  // settings.
  r = policy::Read();
  EXPECT_TRUE(r.off);
  EXPECT_EQ(r.gapSeconds, 600);
  EXPECT_EQ(r.firstLevel, 10);
  // A negative gap and a level 0 are out of range. Each falls back to its default; it is neither
  // clamped nor left at the 600 and 10 stored before.
  Settings::SetInt(keys::kInterstitialGapSeconds, -5);
  Settings::SetInt(keys::kInterstitialFirstLevel, 0);
  r = policy::Read();
  EXPECT_EQ(r.gapSeconds, policy::kDefaultGapSeconds);
  EXPECT_EQ(r.firstLevel, policy::kDefaultFirstLevel);
}

TEST(AdPlaceholder, TheShippedSceneCoversTheScreenWithTheLabelAndACountdownWhileAnAdShows) {
  RegisterAllTypes();
  ResetShippedAssets();
  TestWorld world;
  SimulatedSdks sdks;
  // Installed before the scene loads, so that the ad controller finds a network when it starts up.
  sdks.Install(world.engine());
  JsonSceneSource source{ShippedAssetsDir()};
  ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
  // Gives the first-active hooks time to run; Instance is not claimed before then.
  world.Frames(5);
  auto* view = world.scene().FindObjectOfType<AdPlaceholderView>();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(AdControl::Instance, nullptr);
  ASSERT_TRUE(view->Panel);
  EXPECT_FALSE(view->Panel->activeInHierarchy());

  // Sent after only five frames, since the 40 s gate holds back interstitials and not rewarded
  // videos. Empty delegates will do, as only the screen is checked here.
  AdControl::Instance->ShowRewardedAd("test", {}, {});
  world.Frames(2);
  EXPECT_TRUE(view->GetShown());
  EXPECT_TRUE(view->Panel->activeInHierarchy());
  // The title is searched for its parts, so other words around them may change without breaking
  // the test.
  EXPECT_NE(view->Title->text.find("SIMULATED AD"), std::string::npos) << view->Title->text;
  EXPECT_NE(view->Title->text.find("Rewarded video"), std::string::npos) << view->Title->text;
  EXPECT_EQ(view->Countdown->text, "Back to the game in 2 s");
  world.Seconds(1.2);
  EXPECT_EQ(view->Countdown->text, "Back to the game in 1 s");
  // About 2.2 s have now passed since the request, beyond the 2 s first announced, so the ad has
  // ended by itself and the panel must be hidden again.
  world.Seconds(1.0);
  EXPECT_FALSE(view->GetShown());
  EXPECT_FALSE(view->Panel->activeInHierarchy());
  // There is no fixture here to do this. The SDKs are detached while the world and its engine
  // still exist.
  sdks.Uninstall();
}

}  // namespace
}  // namespace horde::test
