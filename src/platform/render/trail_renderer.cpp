/*
 * Keeps a trail's recent positions in a fixed-size ring, where head_ is the oldest point and
 * count_ the number in use. Each Sample drops expired points first, then moves the newest point or
 * appends another. Enabling empties the ring before joining the render world, so no old point is
 * drawn.
 */
#include "platform/render/trail_renderer.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace horde {

HORDE_DEFINE_COMPONENT(TrailRenderer)
void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& b) {
  b.Field("time", &TrailRenderer::time, {.min = 0})
      .Field("startWidth", &TrailRenderer::startWidth, {.min = 0})
      .Field("endWidth", &TrailRenderer::endWidth, {.min = 0})
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance, {.min = 0})
      .Field("maxPoints", &TrailRenderer::maxPoints, {.min = 2, .max = 512})
      .Field("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
}

void TrailRenderer::Sample(double now) {
  const size_t cap = static_cast<size_t>(std::clamp(maxPoints, 2, 512));
  // A changed maxPoints restarts the trail, because head_ only makes sense modulo the old size.
  if (ring_.size() != cap) {
    ring_.assign(cap, {});
    Clear();
  }
  const int n = static_cast<int>(cap);
  // Runs before the emitting check, so a trail that stopped emitting still fades out.
  while (count_ > 0 && now - point(0).time > time) {  // age out from the tail
    head_ = (head_ + 1) % n;
    --count_;
  }
  if (!emitting) return;
  const Vec3 pos = transform().position();
  auto newest = [&]() -> Point& { return ring_[static_cast<size_t>((head_ + count_ - 1) % n)]; };
  // The newest point follows the object until it has moved far enough to leave a fixed point.
  if (count_ >= 2 &&
      math::Distance(ring_[static_cast<size_t>((head_ + count_ - 2) % n)].position, pos) < minVertexDistance) {
    // With minVertexDistance 0.1 and samples at 0, 0.06 and 0.12, the third is 0.12 from the fixed
    // point, so it is appended and 0.06 stays.
    newest() = {pos, now};
    return;
  }
  // A full ring gives up its oldest point.
  if (count_ == n) {
    head_ = (head_ + 1) % n;
    --count_;
  }
  ++count_;
  newest() = {pos, now};
}

void TrailRenderer::OnCreate() {
  ring_.assign(static_cast<size_t>(std::clamp(maxPoints, 2, 512)), {});
}

void TrailRenderer::OnEnable() {
  Clear();
  RenderWorld::Join(this);
}
void TrailRenderer::OnDisable() {
  RenderWorld::Leave(this);
}
TrailRenderer::~TrailRenderer() {
  RenderWorld::Leave(this);
}

}  // namespace horde
