// The difficulty knob a designer sets on a level's root: the shipped first level written with
// "Difficulty": 2 has zombies with twice the health and speed of the level as shipped, and its win
// pays twice the reward on the end screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "combat/enemy_behavior.h"
#include "game_flow/level_control.h"
#include "platform/data/json_scene_source.h"
#include "platform/ui/label.h"
#include "screens/end_level_manager.h"
#include "screens/game_ui_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

namespace fs = std::filesystem;

struct Level1 {
  std::map<std::string, std::pair<float, float>> enemies;  // name -> (MaxHP, MoveSpeed)
  std::string reward;                                      // the end screen's reward after a win
};

// Loads the shipped scene from `assets`, reads level 1's enemies once set up, then wins it.
Level1 Play(const std::string& assets) {
  ResetShippedAssets();
  TestWorld world;
  JsonSceneSource source(assets);
  Level1 out;
  LoadShippedScene(world, source);
  if (::testing::Test::HasFatalFailure()) return out;
  world.Frames(1);
  std::vector<EnemyBehavior*> enemies;
  LevelControl::Instance->ActiveLevelObject->GetComponentsInChildren<EnemyBehavior>(enemies, true);
  for (EnemyBehavior* e : enemies) out.enemies[e->gameObject().Path()] = {e->MaxHP, e->MoveSpeed};
  LevelControl::Instance->WinGame();
  world.Frames(1);
  out.reward = GameUIControl::Instance->EndGamePanel->GetComponent<EndLevelManager>()->RewardWinText->text;
  return out;
}

TEST(LevelDifficulty, ScalesTheLevelsEnemiesAndItsReward) {
  RegisterAllTypes();
  const fs::path shipped = ShippedAssetsDir();
  const fs::path copy = fs::temp_directory_path() / ("horde-difficulty-" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::copy(shipped, copy, fs::copy_options::recursive);
  const fs::path level = copy / "scenes/levels/level1.objects.json";
  std::stringstream text;
  text << std::ifstream(level).rdbuf();
  std::string data = text.str();
  const std::string root = "{\"type\": \"GameControl\", ";
  const size_t at = data.find(root);
  ASSERT_NE(at, std::string::npos) << "level 1's GameControl is written differently now";
  data.insert(at + root.size(), "\"Difficulty\": 2, ");
  std::ofstream(level) << data;

  const Level1 plain = Play(shipped.string());
  const Level1 harder = Play(copy.string());
  fs::remove_all(copy);
  ASSERT_FALSE(plain.enemies.empty());
  ASSERT_EQ(plain.enemies.size(), harder.enemies.size());
  for (const auto& [name, stats] : plain.enemies) {
    ASSERT_TRUE(harder.enemies.count(name)) << name;
    EXPECT_FLOAT_EQ(harder.enemies.at(name).first, 2 * stats.first) << name << " health";
    EXPECT_FLOAT_EQ(harder.enemies.at(name).second, 2 * stats.second) << name << " speed";
  }
  EXPECT_EQ(plain.reward, "50");
  EXPECT_EQ(harder.reward, "100");
}

}  // namespace
}  // namespace horde::test
