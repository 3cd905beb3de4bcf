/*
 * Blends shapes into the atlas one pixel at a time. The Fill template turns a signed distance into
 * coverage and hands it to Blend, which mixes the colour over what earlier shapes left, so the
 * order of painting shows in the result.
 */
#include "platform/ui/icon_painter.h"

namespace horde::icons {

Painter::Painter(SpriteAtlas& atlas, int cellX, int cellTopY, int cellSize, int margin)
    : atlas_(atlas),
      cellX_(cellX),
      cellTop_(cellTopY),
      size_(cellSize),
      margin_(margin),
      unit_((cellSize - 2.0f * margin) / 100.0f) {}

void Painter::Blend(uint8_t* px, Color c, float coverage) {
  const float a = c.a * coverage;
  if (a <= 0) return;
  const float dstA = px[3] / 255.0f;
  // Colours are stored unmultiplied by alpha, so the mix divides by outA. Opaque white at coverage
  // 0.5 over a clear pixel stays 255 white with alpha 128, not grey.
  const float outA = a + dstA * (1 - a);
  auto mix = [&](uint8_t dst, float src) {
    const float v = (src * a + dst / 255.0f * dstA * (1 - a)) / outA;
    return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f));
  };
  px[0] = mix(px[0], c.r);
  px[1] = mix(px[1], c.g);
  px[2] = mix(px[2], c.b);
  px[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
}

namespace sdf {
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  const Vec2 pq0 = v0 - e0 * math::Clamp01(glm::dot(v0, e0) / glm::dot(e0, e0));
  const Vec2 pq1 = v1 - e1 * math::Clamp01(glm::dot(v1, e1) / glm::dot(e1, e1));
  const Vec2 pq2 = v2 - e2 * math::Clamp01(glm::dot(v2, e2) / glm::dot(e2, e2));
  // The winding sign lets corners come in either order.
  const float s = (e0.x * e2.y - e0.y * e2.x) > 0 ? 1.0f : -1.0f;
  const Vec2 d0{glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)};
  const Vec2 d1{glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x)};
  const Vec2 d2{glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)};
  const Vec2 d = glm::min(glm::min(d0, d1), d2);
  return -std::sqrt(d.x) * (d.y > 0 ? 1.0f : -1.0f);
}
}  // namespace sdf

}  // namespace horde::icons
