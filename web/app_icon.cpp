// Draws the home-screen icon of the browser build with the game's icon painter: the HUD's
// crosshair in white on a blood-red rounded square, with a dark drop of blood at its centre.
//   horde_app_icon SIZE OUT.png [--maskable]
// A maskable icon keeps its picture inside the middle 80 % and fills the whole square, as home
// screens that cut their own shape out of it expect.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/renderer.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/sprite.h"

namespace {

using horde::Color;
using V = horde::Vec2;
namespace sdf = horde::icons::sdf;

void PaintIcon(horde::icons::Painter& p, bool maskable) {
  const Color red{0.62f, 0.06f, 0.05f, 1};
  const Color dark{0.18f, 0.01f, 0.01f, 1};
  const Color white{1, 1, 1, 1};
  // The painter's design square is 0..100; a maskable icon's background covers its margin too.
  if (maskable)
    p.Fill([](V q) { return sdf::Box(q, {50, 50}, {70, 70}); }, red);
  else
    p.Fill([](V q) { return sdf::Box(q, {50, 50}, {50, 50}, 18); }, red);
  const float k = maskable ? 0.8f : 1.0f;  // maskable: the picture stays in the safe middle
  auto at = [k](V q) { return V{50, 50} + (q - V{50, 50}) / k; };
  p.Fill([at, k](V q) { return sdf::Circle(at(q), {50, 53}, 15) * k; }, dark);
  p.Fill([at, k](V q) { return sdf::Triangle(at(q), {37, 46}, {63, 46}, {50, 24}) * k; }, dark);
  p.Fill(
      [at, k](V q) {
        const V r = at(q);
        float d = sdf::Ring(r, {50, 50}, 30, 3.5f);
        d = sdf::Union(d, sdf::Box(r, {50, 84}, {3.5f, 12}, 1.5f));
        d = sdf::Union(d, sdf::Box(r, {50, 16}, {3.5f, 12}, 1.5f));
        d = sdf::Union(d, sdf::Box(r, {84, 50}, {12, 3.5f}, 1.5f));
        return sdf::Union(d, sdf::Box(r, {16, 50}, {12, 3.5f}, 1.5f)) * k;
      },
      white);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (argc == 4 && std::string(argv[3]) != "--maskable") || argc > 4) {
    std::fprintf(stderr, "usage: horde_app_icon SIZE OUT.png [--maskable]\n");
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[1], &end, 10);
  if (*end != '\0' || size < 16 || size > 2048) {
    std::fprintf(stderr, "horde_app_icon: SIZE must be a whole number of pixels from 16 to 2048, not '%s'\n", argv[1]);
    return 2;
  }
  horde::SpriteAtlas atlas;
  atlas.width = atlas.height = static_cast<int>(size);
  atlas.pixels.assign(static_cast<size_t>(size * size * 4), 0);
  horde::icons::Painter painter(atlas, 0, 0, static_cast<int>(size), 0);
  PaintIcon(painter, argc == 4);
  if (!horde::WritePng(argv[2], atlas.pixels, atlas.width, atlas.height)) {
    std::fprintf(stderr, "horde_app_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
