#pragma once
// Draws anti-aliased shapes into one square cell of an atlas from signed distance functions.
// Shapes are given in design units: the cell's drawable area spans 0..100 on both axes, y up,
// inside a transparent margin so that neighbouring cells never bleed into each other.
#include <cmath>

#include "platform/ui/sprite.h"

namespace horde::icons {

class Painter {
 public:
  Painter(SpriteAtlas& atlas, int cellX, int cellTopY, int cellSize, int margin);

  // Paints `color` over the cell where the shape's distance is below zero.
  template <class Shape>
  void Fill(const Shape& shape, Color color) {
    Each([&](Vec2 p, uint8_t* px) { Blend(px, color, Coverage(shape(p))); });
  }
  // Clears the cell where the shape is (cut-outs, holes).
  template <class Shape>
  void Cut(const Shape& shape) {
    Each([&](Vec2 p, uint8_t* px) {
      const float keep = 1.0f - Coverage(shape(p));
      px[3] = static_cast<uint8_t>(std::lround(px[3] * keep));
    });
  }

 private:
  template <class F>
  void Each(const F& f) {
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        // Pixel centre in design units, y up.
        const Vec2 p{(x + 0.5f - margin_) / unit_, (size_ - y - 0.5f - margin_) / unit_};
        f(p, &atlas_.pixels[((cellTop_ + y) * atlas_.width + cellX_ + x) * 4]);
      }
  }
  float Coverage(float designDistance) const {
    const float d = designDistance * unit_;  // in pixels
    return d <= -0.5f ? 1.0f : d >= 0.5f ? 0.0f : 0.5f - d;
  }
  static void Blend(uint8_t* px, Color c, float coverage);

  SpriteAtlas& atlas_;
  int cellX_, cellTop_, size_, margin_;
  float unit_;  // pixels per design unit
};

// Signed distances in design units (negative inside).
namespace sdf {
inline float Circle(Vec2 p, Vec2 c, float r) {
  return glm::length(p - c) - r;
}
inline float Ring(Vec2 p, Vec2 c, float r, float halfWidth) {
  return std::fabs(glm::length(p - c) - r) - halfWidth;
}
// Rounded box with centre c, half size h and corner radius r.
inline float Box(Vec2 p, Vec2 c, Vec2 h, float r = 0) {
  const Vec2 q = glm::abs(p - c) - h + Vec2{r, r};
  return glm::length(glm::max(q, Vec2{0, 0})) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// A box turned by `degrees` (counter-clockwise) about its centre.
inline float TurnedBox(Vec2 p, Vec2 c, Vec2 h, float degrees, float r = 0) {
  const float a = -degrees * math::kDeg2Rad;
  const Vec2 d = p - c;
  const Vec2 q{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
  return Box(q, {0, 0}, h, r);
}
// A segment from a to b with round ends, `halfWidth` thick on each side.
inline float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
  const Vec2 pa = p - a, ba = b - a;
  const float t = math::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * t) - halfWidth;
}
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
inline float Union(float a, float b) {
  return std::min(a, b);
}
inline float Subtract(float a, float b) {
  return std::max(a, -b);
}
inline float Intersect(float a, float b) {
  return std::max(a, b);
}
}  // namespace sdf

}  // namespace horde::icons
