/*
 * Registers reflected types by naming them: each StaticType call is made for its effect, its
 * result unused, and the Register functions do the same job for their own modules.
 * RegisterAllTypes takes the engine modules first and ends with RegisterGameTypes, so a caller
 * that needs both groups makes one call.
 */
#include "game_flow/game_types.h"

#include "combat/module.h"
#include "economy/module.h"
#include "feedback/module.h"
#include "game_flow/game_control.h"
#include "game_flow/level_caption.h"
#include "game_flow/level_control.h"
#include "game_flow/level_mood.h"
#include "game_flow/road_selection.h"
#include "game_flow/save_manager.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stage_item.h"
#include "platform/animation/module.h"
#include "platform/audio/module.h"
#include "platform/data/module.h"
#include "platform/navigation/module.h"
#include "platform/physics/module.h"
#include "platform/render/module.h"
#include "platform/sdk/module.h"
#include "platform/storage/module.h"
#include "platform/tween/module.h"
#include "platform/ui/module.h"
#include "player/character_control.h"
#include "player/module.h"
#include "player/reward_item_behavior.h"
#include "screens/module.h"
#include "services/module.h"
#include "weapon_kit/module.h"

namespace horde {

void RegisterGameTypes() {
  // The calls down to StageItem name the same types, in the same order, as RegisterGameFlowTypes,
  // which is not called here; a component added to one list belongs in the other as well.
  SaveManager::StaticType();
  LevelControl::StaticType();
  LevelCaption::StaticType();
  LevelMood::StaticType();
  GameControl::StaticType();
  SingleStageManager::StaticType();
  RoadSelection::StaticType();
  StageItem::StaticType();
  RewardItemBehavior::StaticType();
  CharacterControl::StaticType();
  RegisterWeaponKitTypes();
  RegisterPlayerTypes();
  RegisterCombatTypes();
  RegisterFeedbackTypes();
  RegisterEconomyTypes();
  RegisterScreensTypes();
  RegisterServicesTypes();
}

void RegisterAllTypes() {
  RegisterDataTypes();
  RegisterStorageTypes();
  RegisterPhysicsTypes();
  RegisterNavigationTypes();
  RegisterAnimationTypes();
  RegisterTweenTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
  RegisterSdkTypes();
  RegisterRenderTypes();
  RegisterGameTypes();
}

}  // namespace horde
