#pragma once
// Screen-space drawing for the interface, in pixels with the origin at the bottom left: quads
// (plain, or cut from an RGBA8 texture page) and text. The renderer draws the batch after every
// camera, in order. Reserve once; filling it each frame then allocates nothing.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace horde {

// An RGBA8 picture owned by the caller (an atlas page of sprites), rows top first. The renderer
// uploads it once per `version`, keyed by `key`.
struct OverlayTexture {
  const void* key = nullptr;
  int width = 0, height = 0;
  const uint8_t* pixels = nullptr;
  int version = 0;
};

enum class TextAlign { Left, Center, Right };

class OverlayBatch {
 public:
  // Corners in order around the quad; uv (0, 0) is the top left of the texture. A triangle is a
  // quad whose last two corners are the same.
  struct Quad {
    Vec2 p[4];
    Vec2 uv[4];
    Color color;
    OverlayTexture texture;  // key null: a plain quad of `color`
  };
  struct Text {
    Vec2 position;  // y is the middle of the line; x the left end, centre or right end by `align`
    float pixelHeight = 32;
    Color color;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    uint32_t first = 0, count = 0;  // bytes in the shared text store
  };
  struct Item {
    bool isText;
    uint32_t index;
  };

  void Clear();
  void Reserve(size_t quads, size_t texts, size_t textBytes);
  void AddQuad(const Quad& q);
  void AddRect(Vec2 min, Vec2 max, const Color& color);
  // A rectangle showing the part [uvMin, uvMax] of a texture (uv from the top left).
  void AddImage(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color, const OverlayTexture& texture);
  void AddText(std::string_view utf8, Vec2 position, float pixelHeight, const Color& color, bool bold = false,
               TextAlign align = TextAlign::Left);

  const std::vector<Item>& items() const { return items_; }
  const Quad& quad(uint32_t i) const { return quads_[i]; }
  const Text& text(uint32_t i) const { return texts_[i]; }
  std::string_view textOf(const Text& t) const { return {textStore_.data() + t.first, t.count}; }

 private:
  std::vector<Item> items_;
  std::vector<Quad> quads_;
  std::vector<Text> texts_;
  std::vector<char> textStore_;
};

}  // namespace horde
