#pragma once
// A key-framed curve of the procedural motions: values at times, straight lines between keys, held
// flat before the first key and after the last. Three of them make the x, y and z of an offset.
#include <vector>

#include "platform/core/type_info.h"
#include "platform/math/math.h"

namespace horde {

struct MotionKey {
  HORDE_STRUCT(MotionKey)
 public:
  float time = 0;
  float value = 0;
};

struct MotionCurve {
  HORDE_STRUCT(MotionCurve)
 public:
  std::vector<MotionKey> keys;  // in time order

  float Evaluate(float t) const;
  int KeyCount() const { return static_cast<int>(keys.size()); }
};

using MotionCurves = std::vector<MotionCurve>;

// The x, y, z curves at time t; zero unless there are exactly three curves.
Vec3 EvaluateCurves(const MotionCurves& curves, float t);

}  // namespace horde
