#include "game_flow/game_types.h"

#include "combat/enemy_behavior.h"
#include "game_flow/game_control.h"
#include "game_flow/level_control.h"
#include "game_flow/road_selection.h"
#include "game_flow/save_manager.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stage_item.h"
#include "player/character_control.h"
#include "player/module.h"
#include "player/reward_item_behavior.h"
#include "weapon_kit/module.h"

namespace horde {

void RegisterGameTypes() {
  SaveManager::StaticType();
  LevelControl::StaticType();
  GameControl::StaticType();
  SingleStageManager::StaticType();
  RoadSelection::StaticType();
  StageItem::StaticType();
  EnemyBehavior::StaticType();
  RewardItemBehavior::StaticType();
  CharacterControl::StaticType();
  RegisterWeaponKitTypes();
  RegisterPlayerTypes();
}

}  // namespace horde
