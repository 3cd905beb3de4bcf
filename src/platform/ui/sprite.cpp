/*
 * Describes sprites and their atlas pages, and turns a sprite's pixel rectangle into texture
 * coordinates.
 */
#include "platform/ui/sprite.h"

namespace horde {

HORDE_DEFINE_STRUCT(SpriteAtlas)
void SpriteAtlas::Describe(TypeBuilder<SpriteAtlas>& b) {
  b.Field("width", &SpriteAtlas::width).Field("height", &SpriteAtlas::height);
}

HORDE_DEFINE_STRUCT(Sprite)
void Sprite::Describe(TypeBuilder<Sprite>& b) {
  b.Field("atlas", &Sprite::atlas).Field("rect", &Sprite::rect).Field("border", &Sprite::border);
}

Vec4 Sprite::uv() const {
  const SpriteAtlas* a = atlas.Get();
  // Without a usable page size the whole texture range is answered, which avoids dividing by zero.
  if (!a || a->width <= 0 || a->height <= 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(a->width), h = static_cast<float>(a->height);
  // On a 256 x 128 page, rect (64, 32, 64, 32) gives (0.25, 0.25, 0.5, 0.5).
  return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

}  // namespace horde
