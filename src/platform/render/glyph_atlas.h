#pragma once
// Private: every glyph the game writes (Latin-1 and a few symbols) of the regular and bold faces,
// rasterised once into one coverage bitmap, so drawing text never rasterises or allocates.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace horde {

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates, v0 the top
  float width = 0, height = 0;           // cell size in atlas pixels
  float advance = 0;
};

class GlyphAtlas {
 public:
  // Rasterises both faces at `pixelSize`; false with a message when a font cannot be opened.
  bool Build(const std::string& regularPath, const std::string& boldPath, int pixelSize, std::string* error);
  bool ready() const { return !pixels_.empty(); }
  const Glyph& Get(bool bold, uint32_t codepoint) const;
  float lineHeight() const { return lineHeight_; }
  // Width of one line in atlas pixels.
  float Measure(bool bold, std::string_view utf8) const;
  // The centre of a block of full coverage, so plain rectangles draw from the same texture as text.
  float solidU() const { return 2.0f / static_cast<float>(width_); }
  float solidV() const { return 2.0f / static_cast<float>(height_); }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  struct Face {
    std::vector<Glyph> latin;  // code points 0..255
    std::vector<std::pair<uint32_t, Glyph>> extra;
  };
  Face faces_[2];
  float lineHeight_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

// Decodes one code point from UTF-8 at `i`, advancing `i`; malformed bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace horde
