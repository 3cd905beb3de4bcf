/*
 * Passes a rescan on to the current scene's NavigationWorld, or logs an error and returns false
 * without a scene.
 */
#include "platform/navigation/navigation.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/navigation_world.h"

namespace horde {

bool Navigation::Scan() {
  Engine* engine = Engine::Current();
  if (!engine || !engine->hasScene()) {
    Log::Error("Navigation::Scan: there is no scene to scan");
    return false;
  }
  return engine->scene().System<NavigationWorld>().Scan();
}

}  // namespace horde
