/*
 * Evaluates key-framed curves by finding the two keys around a time and blending linearly between
 * them, one curve per axis for a vector.
 */
#include "weapon_kit/motion_curve.h"

namespace horde {

HORDE_DEFINE_STRUCT(MotionKey)
void MotionKey::Describe(TypeBuilder<MotionKey>& b) {
  b.Field("time", &MotionKey::time).Field("value", &MotionKey::value);
}

HORDE_DEFINE_STRUCT(MotionCurve)
void MotionCurve::Describe(TypeBuilder<MotionCurve>& b) {
  b.Field("keys", &MotionCurve::keys);
}

float MotionCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above leave t strictly between the first and last key, so i - 1 is valid and the
  // search stops by the last key.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < t) ++i;
  const MotionKey& a = keys[i - 1];
  const MotionKey& b = keys[i];
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  // With keys (0, 0) and (2, 10), t = 0.5 gives 0 + 10 * 0.25 = 2.5.
  return a.value + (b.value - a.value) * ((t - a.time) / span);
}

Vec3 EvaluateCurves(const MotionCurves& curves, float t) {
  if (curves.size() != 3) return {0, 0, 0};
  return {curves[0].Evaluate(t), curves[1].Evaluate(t), curves[2].Evaluate(t)};
}

}  // namespace horde
