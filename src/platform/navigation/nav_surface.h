#pragma once
// A box of level geometry the navigation mesh is baked from: walkable ground (its upward faces
// become floor) or an obstacle whose volume is cut out of the floor. The box is in the object's own
// space, so rotation and scale apply. Only shown objects with the component enabled count; the
// mesh changes at the next Scan(), not when a surface is moved or hidden.
#include "platform/core/component.h"

namespace horde {

class NavSurface : public Component {
  HORDE_COMPONENT(NavSurface, Component)
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  bool walkable = true;
};

}  // namespace horde
