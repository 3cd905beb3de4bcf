#pragma once
// The damped spring every procedural motion follows its target through. It integrates in fixed
// sub-steps of `stepSize` (scaled by the settings' speed), so the path barely depends on the frame
// rate: only the last, partial sub-step of a frame differs.
#include "platform/core/type_info.h"
#include "platform/math/math.h"

namespace horde {

struct SpringSettings {
  HORDE_STRUCT(SpringSettings)
 public:
  float damping = 15.0f;
  float stiffness = 150.0f;
  float mass = 1.0f;
  float speed = 1.0f;

  static SpringSettings Default() { return {}; }
};

// A push added to the target for a number of evaluations.
struct SpringHeldForce {
  Vec3 force{0, 0, 0};
  int frames = 0;
};

class Spring {
 public:
  // A spring made without settings is a little stiffer than SpringSettings::Default().
  Spring() : settings{16.0f, 169.0f, 1.0f, 1.0f} {}
  explicit Spring(const SpringSettings& s) : settings(s) {}

  // Advances by one frame of `frameTime` seconds and answers the new value.
  Vec3 Evaluate(float frameTime);
  void AddHeldForce(const Vec3& force, int frames) { heldForce = {force, frames}; }

  SpringSettings settings;
  Vec3 initialVelocity{0, 0, 0};
  Vec3 start{0, 0, 0};
  Vec3 end{0, 0, 0};
  Vec3 currentValue{0, 0, 0};
  Vec3 currentVelocity{0, 0, 0};
  Vec3 currentAcceleration{0, 0, 0};
  float stepSize = 1.0f / 61.0f;
  bool isFirstEvaluate = true;
  int hFrames = 0;
  SpringHeldForce heldForce;
};

}  // namespace horde
