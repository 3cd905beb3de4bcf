#include "platform/ui/app_icon.h"

#include "platform/ui/icon_painter.h"

namespace horde {

namespace {

using icons::Painter;
namespace sdf = icons::sdf;
using V = Vec2;

void PaintInto(Painter& p) {
  p.Fill([](V q) { return sdf::Box(q, {50, 50}, {50, 50}, 18); }, Color{0.33f, 0.05f, 0.05f, 1});
  p.Fill([](V q) { return sdf::Box(q, {50, 50}, {44, 44}, 14); }, Color{0.52f, 0.09f, 0.07f, 1});
  // A hand reaching up from below: palm and four fingers.
  const Color skin{0.46f, 0.62f, 0.36f, 1};
  p.Fill([](V q) { return sdf::Box(q, {48, 20}, {17, 22}, 7); }, skin);
  for (int i = 0; i < 4; ++i) {
    const float x = 36 + i * 8.5f;
    const float top = i == 1 || i == 2 ? 66.0f : 58.0f;
    p.Fill([x, top](V q) { return sdf::Segment(q, {x, 36}, {x, top}, 3.6f); }, skin);
  }
  p.Fill([](V q) { return sdf::Segment(q, {64, 18}, {75, 36}, 3.6f); }, skin);  // thumb
  // The crosshair over it.
  const Color white{1, 1, 1, 1};
  p.Fill(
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

}  // namespace

std::vector<uint8_t> PaintAppIcon(int size) {
  if (size <= 0) return {};
  SpriteAtlas page;
  page.width = size;
  page.height = size;
  page.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  Painter painter(page, 0, 0, size, 0);
  PaintInto(painter);
  return std::move(page.pixels);
}

}  // namespace horde
