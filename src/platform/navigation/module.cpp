/*
 * Calls StaticType() on the surface, agent and avoidance components for its effect alone; the
 * results are dropped.
 */
#include "platform/navigation/module.h"

#include "platform/navigation/local_avoidance.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/path_agent.h"

namespace horde {

void RegisterNavigationTypes() {
  NavSurface::StaticType();
  PathAgent::StaticType();
  LocalAvoidance::StaticType();
}

}  // namespace horde
