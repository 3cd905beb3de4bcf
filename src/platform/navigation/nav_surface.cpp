/*
 * Registers the box's centre, size and walkable flag as named component fields.
 */
#include "platform/navigation/nav_surface.h"

namespace horde {

HORDE_DEFINE_COMPONENT(NavSurface)
void NavSurface::Describe(TypeBuilder<NavSurface>& b) {
  b.Field("center", &NavSurface::center).Field("size", &NavSurface::size).Field("walkable", &NavSurface::walkable);
}

}  // namespace horde
