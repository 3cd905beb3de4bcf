// The shipped levels, with zombies left to come: on every stage of every level, down either road,
// each one strikes from where the view can still turn to it. One that strikes from beyond a turn
// limit can never be shot, so the stage never ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "combat/boss_control.h"
#include "combat/enemy_control.h"
#include "game_flow/level_control.h"
#include "game_flow/road_selection.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stage_item.h"
#include "game_flow/stored_keys.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/storage/settings.h"
#include "player/character_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

using SType = SingleStageManager::SType;

// Degrees to the right of the body's forward, as the view's turn limits are judged.
float Yaw(const Transform& body, const Vec3& point) {
  const Vec3 local = body.InverseTransformPoint(point);
  return std::atan2(local.x, local.z) * math::kRad2Deg;
}

bool Striking(const GameObject& enemy) {
  if (auto* e = enemy.GetComponent<EnemyControl>()) return e->GetReachedPlayer();
  if (auto* b = enemy.GetComponent<BossControl>()) return b->GetReachedPlayer();
  return false;
}

// Plays level `index` taking the first or the last road of each fork; at each fighting stage the
// player holds fire (kept alive) until every zombie strikes or 40 s pass, then they all fall.
// Answers whether the level offered a fork.
bool PlayHoldingFire(int index, bool lastRoad) {
  ResetShippedAssets();
  JsonSceneSource source{ShippedAssetsDir()};
  TestWorld world;
  ScriptedInputSession input{world.engine()};
  Settings::SetInt(keys::kActiveLevel, index);
  EXPECT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
  world.Frames(1);
  LevelControl* level = LevelControl::Instance;
  CharacterControl* player = CharacterControl::Instance;
  if (!level || !player) return false;
  input.input.Press(360, 640);
  world.Frames(1);
  input.input.Release();
  bool forked = false;
  int fights = 0;
  for (int guard = 0; guard < 30 && !level->LevelCompleted; ++guard) {
    if (!world.FramesUntil([&] { return !player->CharacterMovingToTG && player->AllowedToFire; }, 60 * 60)) break;
    GameObject* at = player->MoveTarget.Get();
    SingleStageManager* stage = at ? at->GetComponent<SingleStageManager>() : nullptr;
    if (!stage) break;
    auto leaves = [&] { return player->MoveTarget.Get() != at || level->LevelCompleted; };
    if (stage->StageStatus == SType::ShootingEnemy) {
      ++fights;
      const std::vector<Handle<GameObject>> enemies = stage->EnemyList;
      std::vector<bool> judged(enemies.size(), false);
      const Transform& body = player->CharacterMain->transform();
      const float left = Yaw(body, stage->GetLeftLimit()), right = Yaw(body, stage->GetRightLimit());
      auto judge = [&](size_t i, const char* how) {
        const GameObject* e = enemies[i].Get();
        if (!e || judged[i]) return;
        judged[i] = true;
        const float yaw = Yaw(body, e->transform().position());
        EXPECT_TRUE(yaw > left && yaw < right) << at->Path() << "/" << e->name << " " << how << " at " << yaw
                                               << " degrees; the view turns from " << left << " to " << right;
      };
      for (int frame = 0; frame < 60 * 40; ++frame) {
        player->HP = 1.0f;
        world.Frames(1);
        bool all = true;
        for (size_t i = 0; i < enemies.size(); ++i) {
          if (enemies[i] && Striking(*enemies[i])) judge(i, "strikes");
          all = all && judged[i];
        }
        if (all) break;
      }
      // The ones held up behind the crowd are still there to be shot.
      for (size_t i = 0; i < enemies.size(); ++i) judge(i, "waits behind the crowd");
      for (const auto& e : enemies)
        if (e && e->activeInHierarchy())
          if (auto* enemy = e->GetComponent<EnemyBehavior>()) enemy->GetHit(1e6f);
      world.FramesUntil([&] { return leaves() || stage->StageStatus != SType::ShootingEnemy; }, 600);
    } else if (stage->StageStatus == SType::PickingItems && !stage->ItemsToPickList.empty()) {
      stage->ItemsToPickList.front()->GetComponent<StageItem>()->UsedItem();
      world.FramesUntil([&] { return leaves() || stage->StageStatus != SType::PickingItems; }, 600);
    } else if (stage->StageStatus == SType::ChoosingRoad && !stage->RoadSelectionList.empty()) {
      forked = true;
      const auto& roads = stage->RoadSelectionList;
      (lastRoad ? roads.back() : roads.front())->GetComponent<RoadSelection>()->RoadPicked();
      world.FramesUntil(leaves, 600);
    } else {
      world.FramesUntil(leaves, 600);
    }
  }
  EXPECT_TRUE(level->LevelCompleted) << "level " << index + 1 << " was walked to its end";
  EXPECT_GE(fights, 3);
  return forked;
}

TEST(StageAimShipped, EveryZombieLeftToComeStrikesFromWhereTheViewCanTurn) {
  RegisterAllTypes();
  for (int index = 0; index < 7; ++index) {
    SCOPED_TRACE("level " + std::to_string(index + 1));
    if (PlayHoldingFire(index, false)) {
      SCOPED_TRACE("the last road");
      PlayHoldingFire(index, true);
    }
  }
}

}  // namespace
}  // namespace horde::test
