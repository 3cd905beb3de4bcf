/*
 * Places up to eight UI rows inside a screen area, either by pushing overlapping ones apart or by
 * setting them side by side in one line. Both functions read each row's screen rectangle, work out
 * new centres in local arrays without heap use, and then move the row by the difference. Rows past
 * the eighth are left where they are, and null entries are never moved.
 */
#include "economy/row_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace horde {

namespace {
constexpr size_t kMaxRows = 8;
constexpr int kPasses = 24;

// With an area from 0 to 100 and a half size of 20, a centre of 95 becomes 80. The width test
// comes first because std::clamp needs its low bound not above its high one.
float ClampCentre(float c, float half, float lo, float hi) {
  if (hi - lo < 2.0f * half) return (lo + hi) * 0.5f;  // wider than the area: centre it
  return std::clamp(c, lo + half, hi - half);
}
}  // namespace

void SpreadRowsOnScreen(const std::vector<RectTransform*>& rows, const UIRect& area, float gap) {
  const size_t n = std::min(rows.size(), kMaxRows);
  std::array<Vec2, kMaxRows> centre{}, start{}, half{};
  for (size_t i = 0; i < n; ++i) {
    const UIRect r = rows[i] ? rows[i]->screenRect() : UIRect{};
    centre[i] = start[i] = r.center();
    half[i] = Vec2(r.width, r.height) * 0.5f;
  }
  // Parting one pair, or clamping to the area, can make another pair overlap, so the work repeats
  // until a pass finds no overlap or the passes run out. With half widths of 50 and 50, a gap of
  // 10 and centres 80 apart, the overlap is 30 and each row moves 15.
  for (int pass = 0; pass < kPasses; ++pass) {
    bool moved = false;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        const Vec2 d = centre[j] - centre[i];
        const float overlapX = half[i].x + half[j].x + gap - std::fabs(d.x);
        const float overlapY = half[i].y + half[j].y + gap - std::fabs(d.y);
        if (overlapX <= 0.0f || overlapY <= 0.0f) continue;
        moved = true;
        // Apart along the axis that needs the smaller move; a tie keeps the list order left to right.
        if (overlapX <= overlapY) {
          const float s = d.x >= 0.0f ? 0.5f * overlapX : -0.5f * overlapX;
          centre[i].x -= s;
          centre[j].x += s;
        } else {
          const float s = d.y >= 0.0f ? 0.5f * overlapY : -0.5f * overlapY;
          centre[i].y -= s;
          centre[j].y += s;
        }
      }
    }
    for (size_t i = 0; i < n; ++i) {
      centre[i].x = ClampCentre(centre[i].x, half[i].x, area.x, area.xMax());
      centre[i].y = ClampCentre(centre[i].y, half[i].y, area.y, area.yMax());
    }
    if (!moved) break;
  }
  for (size_t i = 0; i < n; ++i)
    if (rows[i] && centre[i] != start[i]) rows[i]->SetScreenPosition(rows[i]->screenPosition() + centre[i] - start[i]);
}

void LayRowsInLine(const std::vector<RectTransform*>& rows, const UIRect& area, float gap) {
  const size_t n = std::min(rows.size(), kMaxRows);
  if (n == 0) return;
  std::array<size_t, kMaxRows> order{};
  std::array<UIRect, kMaxRows> rect{};
  float width = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    order[i] = i;
    rect[i] = rows[i] ? rows[i]->screenRect() : UIRect{};
    width += rect[i].width;
  }
  // A stable insertion sort: the handful of rows needs no merge buffer from the heap (the upgrade
  // screen lays its rows out again on every purchase).
  for (size_t i = 1; i < n; ++i)
    for (size_t k = i; k > 0 && rect[order[k]].center().x < rect[order[k - 1]].center().x; --k)
      std::swap(order[k], order[k - 1]);
  const float spaces = static_cast<float>(n - 1);
  float step = gap;
  // Four rows totalling 900 with a gap of 50 need 1050; in an area of 1000 the step becomes 100 /
  // 3, about 33. A total of 1090 gives -30, an overlap of 30 each. A single row never reaches the
  // division by zero spaces.
  if (n > 1 && width + spaces * gap > area.width) step = (area.width - width) / spaces;
  float x = area.center().x - (width + spaces * step) * 0.5f;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = order[k];
    const Vec2 target(x + rect[i].width * 0.5f, area.y + rect[i].height * 0.5f);
    if (rows[i]) rows[i]->SetScreenPosition(rows[i]->screenPosition() + target - rect[i].center());
    x += rect[i].width + step;
  }
}

}  // namespace horde
