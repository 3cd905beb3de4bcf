#pragma once
// Images the UI draws: a sprite is a rectangle of an atlas page. Atlas pixels are RGBA8, row 0 at
// the top; the renderer uploads a page once and draws sprites by their rectangles.
#include <cstdint>
#include <vector>

#include "platform/core/type_info.h"

namespace horde {

class SpriteAtlas : public Asset {
  HORDE_ASSET(SpriteAtlas)
 public:
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  // Bumped whenever pixels change, so the renderer knows to upload again.
  int version = 0;
};

class Sprite : public Asset {
  HORDE_ASSET(Sprite)
 public:
  AssetRef<SpriteAtlas> atlas;
  Vec4 rect{0, 0, 0, 0};    // x, y (from the top), width, height in atlas pixels
  Vec4 border{0, 0, 0, 0};  // left, bottom, right, top in pixels kept unstretched when sliced

  // u0, v0 (top-left), u1, v1 (bottom-right) in [0, 1].
  Vec4 uv() const;
  Vec2 pixelSize() const { return {rect.z, rect.w}; }
};

}  // namespace horde
