#include "platform/ui/app_icon.h"

#include "platform/ui/icon_painter.h"

namespace horde {

namespace {

using icons::Painter;
namespace sdf = icons::sdf;
using V = Vec2;

// The picture in its 0..100 design square, drawn through `fill(shape, colour)`.
template <class Fill>
void PaintPicture(const Fill& fill) {
  fill([](V q) { return sdf::Box(q, {50, 50}, {44, 44}, 14); }, Color{0.52f, 0.09f, 0.07f, 1});
  // A hand reaching up from below: palm and four fingers.
  const Color skin{0.46f, 0.62f, 0.36f, 1};
  fill([](V q) { return sdf::Box(q, {48, 20}, {17, 22}, 7); }, skin);
  for (int i = 0; i < 4; ++i) {
    const float x = 36 + i * 8.5f;
    const float top = i == 1 || i == 2 ? 66.0f : 58.0f;
    fill([x, top](V q) { return sdf::Segment(q, {x, 36}, {x, top}, 3.6f); }, skin);
  }
  fill([](V q) { return sdf::Segment(q, {64, 18}, {75, 36}, 3.6f); }, skin);  // thumb
  // The crosshair over it.
  const Color white{1, 1, 1, 1};
  fill(
      [](V q) {
        float d = sdf::Ring(q, {50, 52}, 28, 3.2f);
        d = sdf::Union(d, sdf::Box(q, {50, 88}, {2.6f, 9}, 1.2f));
        d = sdf::Union(d, sdf::Box(q, {50, 16}, {2.6f, 9}, 1.2f));
        d = sdf::Union(d, sdf::Box(q, {86, 52}, {9, 2.6f}, 1.2f));
        d = sdf::Union(d, sdf::Box(q, {14, 52}, {9, 2.6f}, 1.2f));
        return sdf::Union(d, sdf::Circle(q, {50, 52}, 3.5f));
      },
      white);
}

constexpr Color kRim{0.33f, 0.05f, 0.05f, 1};
constexpr float kSafeScale = 0.8f;  // a full-bleed icon's picture, in the middle 80 %

void PaintInto(Painter& p, bool fullBleed) {
  if (!fullBleed) {
    p.Fill([](V q) { return sdf::Box(q, {50, 50}, {50, 50}, 18); }, kRim);
    PaintPicture([&p](const auto& shape, Color c) { p.Fill(shape, c); });
    return;
  }
  // The whole square, then the picture shrunk about the centre into the middle 80 %: a shape's
  // distance is measured in the picture's units, so it is scaled back to the square's.
  p.Fill([](V q) { return sdf::Box(q, {50, 50}, {60, 60}); }, kRim);
  PaintPicture([&p](const auto& shape, Color c) {
    p.Fill([&shape](V q) { return shape(V{50, 50} + (q - V{50, 50}) / kSafeScale) * kSafeScale; }, c);
  });
}

}  // namespace

std::vector<uint8_t> PaintAppIcon(int size, bool fullBleed) {
  if (size <= 0) return {};
  SpriteAtlas page;
  page.width = size;
  page.height = size;
  page.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  Painter painter(page, 0, 0, size, 0);
  PaintInto(painter, fullBleed);
  return std::move(page.pixels);
}

}  // namespace horde
