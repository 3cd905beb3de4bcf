// The level controller's calls into analytics and ads: the first tap tracks the level start, and
// a reset tracks its end and asks for an interstitial, once per attempt.
#include <gtest/gtest.h>

#include "game_flow/game_control.h"
#include "game_flow/level_control.h"
#include "game_flow/save_manager.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stored_keys.h"
#include "platform/input/scripted_session.h"
#include "services_test_scene.h"
#include "test_levels.h"

namespace horde::test {
namespace {

class LevelWithServices : public ServicesScene {
 public:
  bool Build(Scene& s, int index, std::string& error) override {
    ServicesScene::Build(s, index, error);
    GameObject* game = s.CreateObject("Game");
    game->AddComponent<SaveManager>();
    auto* lc = game->AddComponent<LevelControl>();
    AddOneStageLevels(s, *lc, 3);
    return true;
  }
};

struct LevelHooksTest : ServicesTest {
  LevelWithServices levels;
  ScriptedInputSession input{world.engine()};
  LevelHooksTest() { world.engine().SetSceneSource(&levels); }
  void Tap() { input.Tap({300, 600}); }
};

TEST_F(LevelHooksTest, FirstTapTracksTheStartOnceAndAResetTracksTheEndWithAnInterstitial) {
  // A player who lets interstitials come from the first level (by default the first levels have none).
  Settings::SetInt(keys::kInterstitialFirstLevel, 1);
  ASSERT_TRUE(world.engine().LoadSceneNow(0));
  world.Frames(1);
  Tap();
  Tap();
  EXPECT_EQ(Settings::GetInt(keys::kLevelCount), 1);
  EXPECT_TRUE(Integration::Instance->GameTracked);
  PlaySeconds(41);
  LevelControl::Instance->WinGame();
  LevelControl::Instance->ResetScene();
  LevelControl::Instance->ResetScene();  // a second button press in the same attempt
  EXPECT_EQ(Log::CapturedCount("Result is Win"), 1);
  EXPECT_EQ(Settings::GetInt(keys::kNumberOfTry), 0);
  EXPECT_EQ(sdks.ads().shownCount(AdType::Interstitial), 1);
  // The reload starts the next level from scratch; its start is counted again.
  world.Seconds(0.5);
  EXPECT_EQ(levels.builds, 2);
  Tap();
  EXPECT_EQ(Settings::GetInt(keys::kLevelCount), 2);
  EXPECT_EQ(Log::CapturedCount("Level Number 2"), 1);
}

TEST_F(LevelHooksTest, ResetInTheFirstFortySecondsShowsNoInterstitial) {
  ASSERT_TRUE(world.engine().LoadSceneNow(0));
  world.Frames(1);
  Tap();
  PlaySeconds(10);
  LevelControl::Instance->LoseGame();
  LevelControl::Instance->ResetScene();
  EXPECT_EQ(Log::CapturedCount("Result is Lose"), 1);
  EXPECT_EQ(Settings::GetInt(keys::kNumberOfTry), 1);
  EXPECT_EQ(sdks.ads().shownCount(AdType::Interstitial), 0);
}

}  // namespace
}  // namespace horde::test
