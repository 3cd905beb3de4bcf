// Level choice, looping, win/loss and the scene reset, on a small game scene built in code.
#include "game_flow/level_control.h"

#include <gtest/gtest.h>

#include "dev_keys_switch.h"
#include "game_flow/game_control.h"
#include "game_flow/save_manager.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stored_keys.h"
#include "platform/input/scripted_session.h"
#include "platform/physics/physics.h"
#include "platform/storage/settings.h"
#include "test_levels.h"
#include "test_world.h"

namespace horde {
namespace {

// Builds the same small game for every load: a Game object and N levels of one empty stage each.
class LevelsScene : public SceneSource {
 public:
  int levels = 5;
  bool testing = false;
  // Counts calls to Build, so a scene reload shows up as a step from 1 to 2.
  int builds = 0;
  int SceneCount() const override { return 1; }
  int IndexOf(const std::string&) const override { return 0; }
  std::string NameOf(int) const override { return "game"; }
  // The index is ignored and the fields above are read here, so a test that wants another set-up
  // changes them before Load().
  bool Build(Scene& s, int, std::string&) override {
    ++builds;
    GameObject* game = s.CreateObject("Game");
    game->AddComponent<SaveManager>();
    auto* lc = game->AddComponent<LevelControl>();
    GameObject* root = test::AddOneStageLevels(s, *lc, levels);
    lc->TestingLevel = Handle<GameObject>(test::AddOneStageLevel(s, root, "Testing Level"));
    lc->IsTesting = testing;
    return true;
  }
};

struct LevelControlTest : ::testing::Test {
  test::TestWorld world;
  ScriptedInputSession input{world.engine()};
  LevelsScene source;
  // Stored settings that pick the level must be written before this call, because the choice is
  // made while the scene comes up. The one frame lets that start-up finish before a test looks at
  // the result.
  void Load() {
    world.engine().SetSceneSource(&source);
    ASSERT_TRUE(world.engine().LoadSceneNow(0));
    world.Frames(1);
  }
  LevelControl& lc() { return *LevelControl::Instance; }
  // Joins the names of all active levels, so two levels shown together give a string like "Level
  // 1Level 3" and fail the comparison, as does an empty string when none is shown.
  std::string ShownLevel() {
    std::string shown;
    for (auto& l : lc().LevelList)
      if (l->activeSelf()) shown += l->name;
    if (lc().TestingLevel->activeSelf()) shown += lc().TestingLevel->name;
    return shown;
  }
};

TEST_F(LevelControlTest, FreshInstallShowsOnlyTheFirstLevelAndWaitsForThePress) {
  Load();
  EXPECT_EQ(ShownLevel(), "Level 1");
  EXPECT_EQ(Time::targetFrameRate(), 60);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(15, 15));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(23, 15));
  // This pair must still collide; it catches a set-up that ignores more layer pairs than it
  // should.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(15, 17));
  // Half a second without a finger shows that the start comes from the press and not from a timer.
  world.Frames(30);
  EXPECT_FALSE(lc().LevelStarted);
  input.input.Press(300, 600);
  world.Frames(1);
  EXPECT_TRUE(lc().LevelStarted);
  EXPECT_EQ(Log::CapturedCount("Start Stage +Level 1"), 1);
}

// The stored index counts from 0, so 4 is "Level 5". One more would be 5, past the end of five
// levels, so play goes on at index 2 and the loop count goes from 0 to 1. kCurrentLevel never
// wraps here: it goes from 9 to 10.
TEST_F(LevelControlTest, WinAtTheLastOfFiveLevelsLoopsToTheThirdAndCountsTheLoop) {
  Settings::SetInt(keys::kCurrentLevel, 9);
  Settings::SetInt(keys::kActiveLevel, 4);
  Load();
  EXPECT_EQ(ShownLevel(), "Level 5");
  lc().WinGame();
  lc().WinGame();  // a second win is ignored
  EXPECT_EQ(Settings::GetInt(keys::kActiveLevel), 2);
  EXPECT_EQ(Settings::GetInt(keys::kCurrentLevel), 10);
  EXPECT_EQ(Settings::GetInt(keys::kLoopTime), 1);
  EXPECT_EQ(Log::CapturedCount("Reset Level + 2"), 1);
}

// Index 7 falls back to index 2 for play without rewriting the setting. The win then stores 2 + 1
// = 3, counted from the level really played and not from 7, and this fallback is not counted as a
// loop.
TEST_F(LevelControlTest, StoredIndexBeyondTheListPlaysTheThirdAndIsKeptUntilTheNextWin) {
  Settings::SetInt(keys::kActiveLevel, 7);
  Load();
  EXPECT_EQ(ShownLevel(), "Level 3");
  EXPECT_EQ(Settings::GetInt(keys::kActiveLevel), 7);
  lc().WinGame();
  EXPECT_EQ(Settings::GetInt(keys::kActiveLevel), 3);
  EXPECT_EQ(Settings::GetInt(keys::kLoopTime), 0);
}

TEST_F(LevelControlTest, TestingLevelPlaysButAWinAdvancesTheStoredProgress) {
  source.testing = true;
  Settings::SetInt(keys::kActiveLevel, 1);
  Load();
  EXPECT_EQ(ShownLevel(), "Testing Level");
  lc().WinGame();
  EXPECT_EQ(Settings::GetInt(keys::kActiveLevel), 2);
}

// LevelCompleted is set by a loss as well, so only IsWinning tells the two endings apart.
// Whichever is declared first holds until RevivePlayer reopens the level.
TEST_F(LevelControlTest, LossStoresNothingAndARevivalAllowsAWin) {
  Load();
  lc().LoseGame();
  EXPECT_TRUE(lc().LevelCompleted);
  EXPECT_FALSE(lc().IsWinning);
  lc().WinGame();
  EXPECT_FALSE(lc().IsWinning) << "no win over a declared loss";
  EXPECT_EQ(Settings::GetInt(keys::kCurrentLevel), 0);
  lc().RevivePlayer();
  lc().WinGame();
  EXPECT_TRUE(lc().IsWinning);
  EXPECT_EQ(Settings::GetInt(keys::kCurrentLevel), 1);
}

TEST_F(LevelControlTest, KeysWinAndLose) {
  Load();
  test::DevKeysSwitch devKeys(false);
  for (const char* key : {"W", "L"}) {
    input.input.Key(key);
    world.Frames(1);
    EXPECT_FALSE(lc().LevelCompleted) << "a player's " << key << " does nothing";
  }
  world.Frames(1);  // the key goes up before it is pressed again
  devKeys.Set(true);
  input.input.Key("L");
  world.Frames(1);
  EXPECT_TRUE(lc().LevelCompleted);
  EXPECT_FALSE(lc().IsWinning);
}

// Eleven frames at 60 a second are about 0.18 s, just short of the wait, and thirteen are about
// 0.22 s, just past it. The 30 frames after that would reveal a second reload queued by the second
// call. With the time scale at 0, a wait on scaled time would never end.
TEST_F(LevelControlTest, TwoResetsReloadOnceAfterARealTimeWaitEvenWhilePaused) {
  Load();
  ASSERT_EQ(source.builds, 1);
  Time::SetTimeScale(0.0f);  // a menu is open
  lc().ResetScene();
  lc().ResetScene();
  world.Frames(11);
  EXPECT_EQ(source.builds, 1) << "0.2 s of real time first";
  world.Frames(2);
  EXPECT_EQ(source.builds, 2);
  world.Frames(30);
  EXPECT_EQ(source.builds, 2);
  Time::SetTimeScale(1.0f);
}

// WinGame is not called here: the win has to come from the level's only stage finishing. The log
// count shows that it is declared once.
TEST_F(LevelControlTest, FinalStageWinThroughTheStageFlowStoresTheNextLevel) {
  Load();
  input.input.Press(10, 10);
  world.Frames(1);
  auto* stage = lc().ActiveLevelObject->GetComponentInChildren<SingleStageManager>();
  stage->StartStage();  // an empty stage moves on by itself
  world.Seconds(2.5);
  EXPECT_TRUE(lc().IsWinning);
  EXPECT_EQ(Settings::GetInt(keys::kActiveLevel), 1);
  EXPECT_EQ(Log::CapturedCount("Level Completed"), 1);
}

}  // namespace
}  // namespace horde
