/*
 * Registers the types of each engine module in turn, then the game's own, through a single call.
 * The program makes that call before it checks data, writes the type reference or builds a scene.
 */
#include "app/modules.h"

#include "game_flow/game_types.h"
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

namespace horde::app {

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

}  // namespace horde::app
