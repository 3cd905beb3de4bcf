#pragma once
// A fading ribbon behind a moving object (projectile streaks). Points older than `time` seconds of
// game time drop off; the newest point follows the object. The point ring is made at creation.
#include <vector>

#include "platform/core/component.h"
#include "platform/render/render_world.h"

namespace horde {

class TrailRenderer : public Component {
  HORDE_COMPONENT(TrailRenderer, Component)
 public:
  float time = 0.12f;
  float startWidth = 0.04f;
  float endWidth = 0.0f;
  Color startColor{1.0f, 0.88f, 0.55f, 0.9f};
  Color endColor{1.0f, 0.55f, 0.25f, 0.0f};
  float minVertexDistance = 0.1f;
  int maxPoints = 24;
  bool emitting = true;

  struct Point {
    Vec3 position;
    double time;
  };
  // Forgets every point, so a reused object does not streak from where it was.
  void Clear();
  int pointCount() const { return count_; }
  // Oldest first; i in [0, pointCount()).
  const Point& point(int i) const { return ring_[static_cast<size_t>((head_ + i) % static_cast<int>(ring_.size()))]; }

  // Records the object's position at game time `now` (the render world calls it every frame).
  void Sample(double now);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  ~TrailRenderer() override;
  RenderSlot renderSlot;

 private:
  std::vector<Point> ring_;
  int head_ = 0, count_ = 0;
};

}  // namespace horde
