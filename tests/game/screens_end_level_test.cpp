// The end-of-level screen: rewards by levels won, one claim per showing, the tripled reward and
// the revival by advertisement, through the level controller's own win and loss.
#include <gtest/gtest.h>

#include <string>

#include "game_flow/game_control.h"
#include "game_flow/stored_keys.h"
#include "platform/sdk/sdk_config.h"
#include "platform/storage/settings.h"
#include "screens_test_scene.h"

namespace horde {
namespace {

using test::ScreensTest;

TEST(EndLevelReward, GrowsWithLevelsWonUpToItsCap) {
  struct Case {
    int won;
    float win, lose;
  };
  for (const Case& c : {Case{0, 50, 20}, Case{1, 80, 30}, Case{2, 110, 40}, Case{3, 140, 50}, Case{4, 170, 50},
                        Case{5, 200, 50}, Case{9, 200, 50}, Case{40, 200, 50}}) {
    EXPECT_EQ(EndLevelManager::WinReward(c.won), c.win) << c.won << " levels won";
    EXPECT_EQ(EndLevelManager::LoseReward(c.won), c.lose) << c.won << " levels won";
  }
}

TEST_F(ScreensTest, FirstWinShowsTheRewardOfLevelZeroThoughTheWinIsStoredAtOnce) {
  Load();
  EXPECT_FALSE(control().EndGamePanel->activeSelf()) << "hidden until the level ends";
  level().WinGame();
  EXPECT_EQ(Settings::GetInt(keys::kCurrentLevel), 1) << "the win is stored right after the screen is set up";
  EndLevelManager& screen = endScreen();
  EXPECT_TRUE(control().EndGamePanel->activeSelf());
  EXPECT_TRUE(screen.WinGamePanel->activeSelf());
  EXPECT_FALSE(screen.LoseGamePanel->activeSelf());
  EXPECT_EQ(screen.RewardWinText->text, "50");
  EXPECT_EQ(screen.X3RewardText->text, "150");

  screen.NextLevel();
  screen.NextLevel();  // a second press of the claim button
  EXPECT_EQ(Money(), 50.0f);
  EXPECT_EQ(Settings::GetFloat(keys::kMoney), 50.0f);
  EXPECT_TRUE(level().IsLoadingScene);
  const int builds = source.builds;
  world.Seconds(0.3);
  ASSERT_EQ(source.builds, builds + 1) << "the claim reloads the scene";
  world.Frames(1);
  ASSERT_NE(CurrencyManager::Instance, nullptr);
  EXPECT_FLOAT_EQ(CurrencyManager::Instance->GetCurrentMoney(), 50.0f) << "the new scene reads the stored balance";
}

// The win and its reward are stored together; a game that ends before the claim (killed, or an
// advertisement that never answers) pays the reward once at the next start, a claimed one never again.
TEST_F(ScreensTest, AWinsRewardIsPaidExactlyOnceWhetherClaimedOrNot) {
  const struct {
    bool claimed;
    float difficulty;  // of the level won; it scales the reward the screen shows
    float reward;
  } cases[] = {{true, 1.0f, 50.0f}, {false, 1.0f, 50.0f}, {false, 1.5f, 75.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.claimed ? "claimed" : "not claimed") + ", difficulty " + std::to_string(c.difficulty));
    Settings::DeleteAll();
    Load();
    level().ActiveLevelObject->GetComponent<GameControl>()->Difficulty = c.difficulty;
    level().WinGame();
    ASSERT_EQ(endScreen().MoneyReward, c.reward);
    EXPECT_EQ(Settings::GetInt(keys::kCurrentLevel), 1);
    EXPECT_EQ(Settings::GetFloat(keys::kLevelRewardOwed), c.reward) << "stored with the win";
    if (c.claimed) {
      endScreen().NextLevel();
      EXPECT_EQ(Settings::GetFloat(keys::kMoney), c.reward);
      EXPECT_EQ(Settings::GetFloat(keys::kLevelRewardOwed), 0.0f) << "cleared with the money it became";
    }
    for (int start = 0; start < 2; ++start) {
      ASSERT_TRUE(world.engine().LoadSceneNow(0));
      world.Frames(1);
      EXPECT_EQ(Money(), c.reward) << "start " << start;
      EXPECT_EQ(Settings::GetFloat(keys::kMoney), c.reward) << "start " << start;
      EXPECT_EQ(Settings::GetFloat(keys::kLevelRewardOwed), 0.0f);
      EXPECT_EQ(Settings::GetInt(keys::kCurrentLevel), 1);
    }
  }
}

TEST_F(ScreensTest, TenthWinPaysTheCap) {
  Settings::SetInt(keys::kCurrentLevel, 9);
  Load();
  level().WinGame();
  EXPECT_EQ(endScreen().RewardWinText->text, "200");
  EXPECT_EQ(endScreen().X3RewardText->text, "600");
}

TEST_F(ScreensTest, LossAtTheThirdLevelShowsTheLosePanelWithItsReward) {
  Settings::SetInt(keys::kCurrentLevel, 2);
  Load();
  level().LoseGame();
  EXPECT_TRUE(endScreen().LoseGamePanel->activeSelf());
  EXPECT_FALSE(endScreen().WinGamePanel->activeSelf());
  EXPECT_EQ(endScreen().RewardLoseText->text, "40");
  EXPECT_EQ(endScreen().MoneyReward, 40.0f);
}

TEST_F(ScreensTest, TripledRewardIsCreditedBeforeTheSceneResetsATenthOfASecondLater) {
  Load();
  level().WinGame();
  endScreen().WatchAdClaimX3Reward();
  EXPECT_EQ(Money(), 150.0f);
  endScreen().NextLevel();  // the plain claim is blocked once the advertisement was asked for
  EXPECT_EQ(Money(), 150.0f);
  EXPECT_FALSE(level().IsLoadingScene);
  world.Seconds(0.05);
  EXPECT_FALSE(level().IsLoadingScene);
  world.Seconds(0.1);
  EXPECT_TRUE(level().IsLoadingScene);
}

TEST_F(ScreensTest, TripledRewardWithAdvertisementsOffAddsNothingButStillMovesOn) {
  source.showingAds = false;
  Load();
  level().WinGame();
  endScreen().WatchAdClaimX3Reward();
  world.Seconds(0.15);
  EXPECT_EQ(Money(), 0.0f);
  EXPECT_TRUE(level().IsLoadingScene);
}

TEST_F(ScreensTest, RevivalHidesThePanelsAndASecondDeathShowsTheLosePanelAgain) {
  Load();
  CharacterControl& player = *CharacterControl::Instance;
  player.CharacterGotHit(2.0f);
  ASSERT_TRUE(player.GetIsDeadStatus());
  ASSERT_TRUE(endScreen().LoseGamePanel->activeSelf()) << "death declares the loss";

  endScreen().WatchAdForRevive();
  EXPECT_FALSE(player.GetIsDeadStatus());
  EXPECT_EQ(player.HP, 1.0f);
  EXPECT_FALSE(endScreen().LoseGamePanel->activeSelf());
  EXPECT_FALSE(endScreen().LevelCompleted);
  EXPECT_FALSE(level().LevelCompleted);
  EXPECT_TRUE(control().EndGamePanel->activeSelf()) << "the end panel stays, with both panels hidden";
  EXPECT_EQ(Money(), 0.0f) << "a revival pays nothing";

  world.Seconds(sdks.config().adSeconds + 0.1);  // the first ad has closed; the next can show
  Settings::SetInt(keys::kCurrentLevel, 3);      // the reward is computed anew at the next showing
  player.CharacterGotHit(2.0f);
  EXPECT_TRUE(endScreen().LoseGamePanel->activeSelf());
  EXPECT_EQ(endScreen().RewardLoseText->text, "50");
  endScreen().WatchAdForRevive();
  EXPECT_FALSE(player.GetIsDeadStatus()) << "each showing allows one revival";
}

// No rewarded ad to pay for a revival, with ads switched off or none loaded: the revive request
// does nothing and uses nothing up, so the plain claim still pays and moves on.
TEST_F(ScreensTest, RevivalWithNoRewardedAdToShowLeavesTheClaimOpen) {
  const struct {
    const char* what;
    bool showingAds;
    AdAvailability ads;
  } cases[] = {{"ads switched off", false, AdAvailability::All}, {"no ad loaded", true, AdAvailability::None}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AdControl::ResetClassState();
    source.showingAds = c.showingAds;
    sdks.config().ads = c.ads;
    Load();
    CharacterControl& player = *CharacterControl::Instance;
    player.CharacterGotHit(2.0f);
    ASSERT_TRUE(endScreen().LoseGamePanel->activeSelf());
    EXPECT_FALSE(EndLevelManager::CanOfferRevive());
    endScreen().WatchAdForRevive();
    EXPECT_TRUE(player.GetIsDeadStatus());
    EXPECT_FALSE(endScreen().LevelCompleted) << "the request used up nothing";
    endScreen().NextLevel();
    EXPECT_EQ(Money(), 20.0f) << "the plain claim pays";
    EXPECT_TRUE(level().IsLoadingScene) << "and moves on";
    world.Seconds(0.3);  // the reload happens; the next case loads afresh
    Settings::DeleteAll();
  }
}

}  // namespace
}  // namespace horde
