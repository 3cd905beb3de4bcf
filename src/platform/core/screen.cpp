/*
 * Keeps the drawable's size and density in file-level variables, which SetSize replaces together
 * and the getters read back.
 */
#include "platform/core/screen.h"

#include <algorithm>

namespace horde {

namespace {
// A portrait phone until someone says otherwise.
int gWidth = 720;
int gHeight = 1280;
float gPixelsPerPoint = 1.0f;
}  // namespace

void Screen::SetSize(int width, int height, float pixelsPerPoint) {
  gWidth = std::max(1, width);
  gHeight = std::max(1, height);
  // Zero, a negative value or NaN fails the comparison and gives 1, so the stored density stays
  // positive.
  gPixelsPerPoint = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
}
int Screen::width() {
  return gWidth;
}
int Screen::height() {
  return gHeight;
}
Vec2 Screen::size() {
  return {static_cast<float>(gWidth), static_cast<float>(gHeight)};
}
float Screen::pixelsPerPoint() {
  return gPixelsPerPoint;
}

}  // namespace horde
