#pragma once
// Private to the renderer (and the build step that fills the shipped cache): every glyph the game
// writes (Latin-1 and a few symbols) of the regular and bold faces, rasterised once into one coverage
// bitmap, so drawing text never rasterises or allocates. Rasterising is a good part of opening a
// window, so the bitmap is kept in the cache on disk (platform/core/derived_cache.h) under the fonts'
// contents, the size and the versions of the code and libraries that draw it.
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

// The faces and size the game's text is drawn with.
inline constexpr const char* kTextRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kTextBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr int kTextPixelSize = 64;

class GlyphAtlas {
 public:
  // Both faces at `pixelSize`, from the cache on disk or rasterised now (and kept there); false
  // with a message when a font cannot be read.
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
  bool Rasterise(const std::string& regularPath, const std::string& boldPath, int pixelSize, std::string* error);
  std::vector<unsigned char> Serialised() const;
  bool ReadSerialised(const std::vector<unsigned char>& data);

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
