// Analytics: the social SDK started once per run, the per-level figures and their log lines, and
// the start and try counters kept in stored settings.
#include <gtest/gtest.h>

#include "game_flow/stored_keys.h"
#include "services_test_scene.h"

namespace horde::test {
namespace {

struct IntegrationTest : ServicesTest {
  // Reads Instance afresh on each call, so a test that reloads midway does not hold on to a
  // reference from the load before.
  Integration& integration() { return *Integration::Instance; }
  // One attempt at the level: a fresh load, the start tracked, a few seconds, the end tracked.
  void Attempt(bool win) {
    // The reload comes first because a second start within one load is ignored.
    Reload();
    integration().TrackGameStart();
    PlaySeconds(2);
    integration().TrackGameEnd(win);
  }
};

TEST_F(IntegrationTest, FreshInstallFirstLevelFiguresAndLogLines) {
  Load();
  integration().TrackGameStart();
  // Nothing is stored after the fixture's DeleteAll, so the level index reads as 0 and the number
  // shown is 0 + 1.
  EXPECT_EQ(integration().level_number, 1);
  EXPECT_EQ(integration().level_name, "Level1");
  EXPECT_EQ(integration().levelcount, 1);
  EXPECT_EQ(Settings::GetInt(keys::kLevelCount), 1);
  EXPECT_EQ(integration().level_diff, "easy");
  EXPECT_EQ(integration().level_type, "Normal");
  EXPECT_EQ(integration().game_mode, "classic");
  EXPECT_FALSE(integration().level_random);
  EXPECT_EQ(integration().level_loop, 0);
  // The log lines are matched letter for letter, odd spelling and spacing included.
  for (const char* line : {"Level Number 1", "Level Name isLevel1", "Level Count is 1", "Level Lopp is0"})
    EXPECT_EQ(Log::CapturedCount(line), 1) << line;
}

TEST_F(IntegrationTest, EveryFifthLevelIsHardAndABoss) {
  struct Case {
    int storedLevel;
    const char* diff;
    const char* type;
  };
  // The level number is the stored index plus one, and multiples of five are hard: 4, 9 and 14
  // give levels 5, 10 and 15. Indexes 3 and 15 give levels 4 and 16, the near misses on either
  // side.
  for (Case c : {Case{3, "easy", "Normal"}, Case{4, "hard", "boss"}, Case{9, "hard", "boss"}, Case{14, "hard", "boss"},
                 Case{15, "easy", "Normal"}}) {
    SCOPED_TRACE(c.storedLevel);
    Settings::SetInt(keys::kCurrentLevel, c.storedLevel);
    Settings::SetInt(keys::kLoopTime, 2);
    // Every case needs its own load, or its start would be ignored as a repeat.
    Load();
    integration().TrackGameStart();
    EXPECT_EQ(integration().level_number, c.storedLevel + 1);
    EXPECT_EQ(integration().level_name, "Level" + std::to_string(c.storedLevel + 1));
    EXPECT_EQ(integration().level_diff, c.diff);
    EXPECT_EQ(integration().level_type, c.type);
    EXPECT_EQ(integration().level_loop, 2);
  }
}

TEST_F(IntegrationTest, SecondStartInOneLoadChangesNothing) {
  Load();
  integration().TrackGameStart();
  integration().TrackGameStart();
  EXPECT_EQ(Settings::GetInt(keys::kLevelCount), 1);
  EXPECT_EQ(Log::CapturedCount("Level Number 1"), 1);
  // A new load allows tracking again, and the count goes on from the stored 1 to 2.
  Reload();
  integration().TrackGameStart();
  EXPECT_EQ(Settings::GetInt(keys::kLevelCount), 2);
  EXPECT_EQ(Log::CapturedCount("Level Count is 2"), 1);
}

TEST_F(IntegrationTest, TwoLossesThenAWinCountTriesAndResetTheStoredCounter) {
  Load();
  Attempt(false);
  EXPECT_EQ(Settings::GetInt(keys::kNumberOfTry), 1);
  Attempt(false);
  EXPECT_EQ(Settings::GetInt(keys::kNumberOfTry), 2);
  // The winning attempt counts as a try before the reset, so the log says 3 while the stored
  // counter ends at 0.
  Attempt(true);
  EXPECT_EQ(Settings::GetInt(keys::kNumberOfTry), 0);
  for (const char* line : {"Number Of Try is 1", "Number Of Try is 2", "Number Of Try is 3"})
    EXPECT_EQ(Log::CapturedCount(line), 1) << line;
  EXPECT_EQ(Log::CapturedCount("Result is Lose"), 2);
  EXPECT_EQ(Log::CapturedCount("Result is Win"), 1);
  EXPECT_EQ(Log::CapturedCount(" -----------------------------------------"), 3);
  // Each attempt is timed from zero; a clock running on would log 2, 4 and 6.
  EXPECT_EQ(Log::CapturedCount("Time is 2"), 3);
}

TEST_F(IntegrationTest, PlayTimeCountsWholeSecondsOfGameTimeOnly) {
  Load();
  integration().TrackGameStart();
  // 30.5 + 25 = 55.5 s of play, reported as 55. The half second keeps the total clear of a whole
  // second, where frame rounding could tip it; counting the pause would give 75.
  PlaySeconds(30.5);
  Time::SetTimeScale(0);  // the upgrade screen is open
  world.Seconds(20);
  Time::SetTimeScale(1);
  PlaySeconds(25);
  integration().TrackGameEnd(true);
  EXPECT_EQ(integration().TimePlayed, 55.0f);
  EXPECT_EQ(Log::CapturedCount("Time is 55"), 1);
  PlaySeconds(3);  // the count has stopped
  EXPECT_EQ(integration().TimePlayed, 55.0f);
}

TEST_F(IntegrationTest, SocialSdkStartsOnceAndActivatesTheAppWhenReady) {
  Load();
  // The SDK is asked to start during the load itself, but activation waits until it reports ready.
  EXPECT_EQ(sdks.social().initializeCount(), 1);
  EXPECT_EQ(sdks.social().activationCount(), 0);
  world.Seconds(1);  // the SDK finishes starting after half a second
  EXPECT_EQ(sdks.social().activationCount(), 1);
  // The counts live in the simulated SDK, outside the scene, so a second start caused by either
  // reload would show up in them.
  Reload();
  Reload();
  world.Seconds(1);
  EXPECT_EQ(sdks.social().initializeCount(), 1);
  EXPECT_EQ(sdks.social().activationCount(), 1);
  EXPECT_EQ(Integration::Instance, world.scene().FindObjectOfType<Integration>());
}

TEST_F(IntegrationTest, FailedSdkStartIsLoggedAndNotActivated) {
  // Must be set before the load, which already starts the SDK.
  sdks.config().socialInitFails = true;
  Load();
  // Longer than the half second a start takes, so the missing activation comes from the failure
  // and not from checking too early.
  world.Seconds(1);
  EXPECT_EQ(sdks.social().activationCount(), 0);
  EXPECT_EQ(Log::CapturedCount("Failed to Initialize the social SDK"), 1);
}

TEST_F(IntegrationTest, SdkCoveringTheGamePausesItUntilUncovered) {
  Load();
  world.Seconds(1);
  sdks.social().ReportGameShown(false);
  world.Frames(1);
  // Frames still run at scale 0, which is how the later report can lift the pause.
  EXPECT_EQ(Time::timeScale(), 0.0f);
  sdks.social().ReportGameShown(true);
  world.Frames(1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace horde::test
