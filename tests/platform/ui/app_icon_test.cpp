#include "platform/ui/app_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace horde {
namespace {

struct Pixels {
  int size;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * size + x) * 4]; }
};

// The desktop's rounded icon leaves its corners clear; the home screen's full-bleed one covers the
// whole square and keeps its crosshair inside the circle of 40 % of the side about the middle, the
// part that a launcher's circle or squircle mask never cuts.
TEST(AppIcon, RoundedLeavesCornersClearAndFullBleedKeepsTheCrosshairInsideTheMask) {
  for (const int size : {16, 48, 192, 512}) {
    SCOPED_TRACE(size);
    const Pixels rounded{size, PaintAppIcon(size)};
    const Pixels full{size, PaintAppIcon(size, true)};
    ASSERT_EQ(rounded.rgba.size(), static_cast<size_t>(size) * size * 4);
    ASSERT_EQ(full.rgba.size(), rounded.rgba.size());
    EXPECT_LT(rounded.at(0, 0)[3], 32);  // all but a trace of anti-aliasing
    EXPECT_EQ(rounded.at(size / 2, size / 2)[3], 255);

    const float safe = 0.4f * static_cast<float>(size) + 1.0f;  // a pixel of anti-aliasing
    int white = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const uint8_t* px = full.at(x, y);
        ASSERT_EQ(px[3], 255) << x << "," << y;
        if (px[0] < 230 || px[1] < 230 || px[2] < 230) continue;
        ++white;
        const float dx = static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(size);
        const float dy = static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(size);
        ASSERT_LE(std::hypot(dx, dy), safe) << x << "," << y;
      }
    EXPECT_GT(white, 0);
  }
  EXPECT_TRUE(PaintAppIcon(0).empty());
}

}  // namespace
}  // namespace horde
