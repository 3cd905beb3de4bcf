#pragma once
// What the UI needs of a camera to relate world points to the screen. The renderer's camera
// implements it; tests use a simple fake. Screen points are pixels, origin bottom-left, y up.
#include "platform/math/math.h"

namespace horde {

struct ScreenRay {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
};

class ScreenProjector {
 public:
  virtual ~ScreenProjector() = default;
  // x, y in pixels; z is the distance in front of the camera (negative: behind it).
  virtual Vec3 WorldToScreenPoint(const Vec3& world) const = 0;
  virtual ScreenRay ScreenPointToRay(const Vec2& screen) const = 0;
};

}  // namespace horde
