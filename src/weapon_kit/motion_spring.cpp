/*
 * Moves a value towards its target as a damped spring, cutting each frame into sub-steps.
 * Position, velocity and acceleration carry over between calls, so the target may change at any
 * time without a jump in the value.
 */
#include "weapon_kit/motion_spring.h"

#include <cmath>

namespace horde {

HORDE_DEFINE_STRUCT(SpringSettings)
void SpringSettings::Describe(TypeBuilder<SpringSettings>& b) {
  b.Field("damping", &SpringSettings::damping)
      .Field("stiffness", &SpringSettings::stiffness)
      .Field("mass", &SpringSettings::mass, {.min = 0.0001})
      .Field("speed", &SpringSettings::speed, {.min = 0.0});
}

Vec3 Spring::Evaluate(float frameTime) {
  if (heldForce.frames > 0) {
    ++hFrames;
    if (hFrames >= heldForce.frames) {
      hFrames = 0;
      heldForce = {};
    }
  }
  // The start values are read only on the first evaluation; changing them later has no effect
  // unless isFirstEvaluate is set again.
  if (isFirstEvaluate) {
    isFirstEvaluate = false;
    currentValue = start;
    currentVelocity = initialVelocity;
    currentAcceleration = Vec3(0, 0, 0);
  }
  const float d = frameTime * settings.speed;
  // A frame shorter than one sub-step still takes two, the second a sliver: the step is nudged just
  // under the frame so the count below rounds up.
  const float h = d <= stepSize ? d - 0.001f : stepSize;
  const int n = h != 0.0f ? static_cast<int>(std::ceil(d / h)) : 0;
  const float mass = settings.mass > 0.0f ? settings.mass : 1.0f;
  const Vec3 target = end + heldForce.force;
  for (int i = 0; i < n; ++i) {
    // The last sub-step takes what the others leave. For d = 0.02 and a step of 1/61, about
    // 0.0164, two run and the second is about 0.0036, adding up to the whole frame.
    const bool last = std::fabs(static_cast<float>(i) - static_cast<float>(n - 1)) <= 0.01f;
    const float step = last ? d - h * static_cast<float>(i) : h;
    // The position moves with the old acceleration before the new one is computed from it; the
    // velocity then uses the mean of both, so this order matters.
    currentValue += currentVelocity * step + currentAcceleration * (step * step * 0.5f);
    const Vec3 next = (-settings.stiffness * (currentValue - target) - settings.damping * currentVelocity) / mass;
    currentVelocity += (currentAcceleration + next) * (step * 0.5f);
    currentAcceleration = next;
  }
  return currentValue;
}

}  // namespace horde
