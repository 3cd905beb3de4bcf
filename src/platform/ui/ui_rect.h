#pragma once
// An axis-aligned rectangle: x, y is the bottom-left corner (y up), in canvas units or screen pixels.
#include "platform/math/math.h"

namespace horde {

struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included on the low side only, so two abutting rects never both contain a point.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  UIRect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
  bool operator==(const UIRect&) const = default;
};

}  // namespace horde
