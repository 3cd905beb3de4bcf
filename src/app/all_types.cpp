/*
 * Calls one registration function per module, in a fixed order, and keeps no state of its own. A
 * new module needs both its include and its call here, or this function leaves its types
 * unregistered.
 */
#include "app/all_types.h"

#include "combat/module.h"
#include "economy/module.h"
#include "feedback/module.h"
#include "game_flow/module.h"
#include "platform/animation/module.h"
#include "platform/audio/module.h"
#include "platform/data/module.h"
#include "platform/input/module.h"
#include "platform/navigation/module.h"
#include "platform/physics/module.h"
#include "platform/render/module.h"
#include "platform/sdk/module.h"
#include "platform/storage/module.h"
#include "platform/tween/module.h"
#include "platform/ui/module.h"
#include "player/module.h"
#include "screens/module.h"
#include "services/module.h"
#include "weapon_kit/module.h"

namespace horde {

void RegisterAllTypes() {
  // The engine's modules first: game types name engine types in their fields.
  RegisterDataTypes();
  RegisterStorageTypes();
  RegisterPhysicsTypes();
  RegisterNavigationTypes();
  RegisterAnimationTypes();
  RegisterTweenTypes();
  RegisterInputTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
  RegisterSdkTypes();
  RegisterRenderTypes();
  // The game's own folders start here. A new engine module's call belongs above this line, so that
  // game types can name its types.
  RegisterGameFlowTypes();
  RegisterWeaponKitTypes();
  RegisterPlayerTypes();
  RegisterCombatTypes();
  RegisterFeedbackTypes();
  RegisterEconomyTypes();
  RegisterScreensTypes();
  RegisterServicesTypes();
}

}  // namespace horde
