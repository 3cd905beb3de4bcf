#pragma once
// The picture the game draws into, in pixels: a window's drawable size (high-DPI included), the
// offscreen target, or the virtual screen of a headless run. The canvas, every camera and the
// pointer all read this one size, so a resize or a move to a screen of another density changes
// them together; the window code sets it whenever the drawable changes.
#include "platform/math/math.h"

namespace horde {

class Screen {
 public:
  // `pixelsPerPoint`: drawable pixels per window point (2 on a typical high-DPI screen). Sizes
  // below one pixel are taken as one.
  static void SetSize(int width, int height, float pixelsPerPoint = 1.0f);
  static int width();
  static int height();
  static Vec2 size();
  static float pixelsPerPoint();
};

}  // namespace horde
