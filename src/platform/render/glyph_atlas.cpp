/*
 * Turns a regular and a bold font into one 8-bit coverage bitmap plus a table of glyph rectangles,
 * then answers lookups and width measurements from them. Build gathers what the bitmap depends on
 * into a key, tries the disk cache under it, and otherwise rasterises and stores the result. The
 * cached form has no field names or version of its own, so the writing and reading methods must
 * keep the same order and types. Lookups give real glyphs only after Build has succeeded.
 */
#include "platform/render/glyph_atlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/derived_cache.h"

namespace horde {

namespace {

// A hash of this file's code, set by the build; without it the bitmap is never kept.
#ifdef HORDE_GLYPH_CODE_HASH
constexpr char kGlyphCode[] = HORDE_GLYPH_CODE_HASH;
#else
constexpr char kGlyphCode[] = "";
#endif

// What the bitmap is made from: the code, the size, the libraries that rasterise, and each face's
// path and a hash of its contents (a font updated in place draws differently). False when a font
// cannot be read.
bool AtlasInputs(const std::string& regularPath, const std::string& boldPath, int pixelSize,
                 std::vector<unsigned char>& inputs) {
  // The terminating zero is included here and after each path, so a text of varying length cannot
  // run into the field after it.
  AppendBytes(inputs, kGlyphCode, sizeof kGlyphCode);
  AppendBytes(inputs, pixelSize);
  const SDL_version* ttf = TTF_Linked_Version();
  AppendBytes(inputs, *ttf);
  // Stays all zero in the key when SDL_ttf is too old to report its FreeType version.
  int ft[3] = {0, 0, 0};
#ifdef SDL_TTF_VERSION_ATLEAST
#if SDL_TTF_VERSION_ATLEAST(2, 0, 18)
  TTF_GetFreeTypeVersion(&ft[0], &ft[1], &ft[2]);
#endif
#endif
  AppendBytes(inputs, ft);
  for (const std::string* path : {&regularPath, &boldPath}) {
    std::ifstream in(*path, std::ios::binary);
    if (!in) return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    AppendBytes(inputs, path->data(), path->size() + 1);
    AppendBytes(inputs, bytes.size());
    AppendBytes(inputs, DerivedCache::Hash(bytes.data(), bytes.size()));
  }
  return true;
}

// Copies the next value out with memcpy, since `at` need not be aligned for T, which must be
// trivially copyable. `at` moves only after the size check, so it never passes the end and the
// subtraction cannot wrap.
template <class T>
bool Take(const std::vector<unsigned char>& data, size_t& at, T& value) {
  if (data.size() - at < sizeof(T)) return false;
  std::memcpy(&value, data.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}
// All of these lie above 255, so Rasterise files them in a face's `extra` list rather than its
// `latin` table.
constexpr uint32_t kExtra[] = {0x2022, 0x2026, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x2713, 0x2715, 0x221E};

// Leaves out the control ranges 0..31 and 127..159: 95 + 96 + 11 extras make 202 code points per
// face.
std::vector<uint32_t> Codepoints() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (uint32_t c : kExtra) cps.push_back(c);
  return cps;
}
}  // namespace

// Needs i < s.size(), as the first byte is read unchecked. At least one byte is consumed per call,
// so a loop over a string ends.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return '?';
  // Keeps the payload bits of the lead byte. For E2 80 A2, extra is 2 and the mask 0x0F, so cp
  // goes 0x2, 0x80, 0x2022.
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed; the next call decodes it as a start of its
    // own.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

bool GlyphAtlas::Build(const std::string& regularPath, const std::string& boldPath, int pixelSize, std::string* error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (error) *error = std::string("text: ") + TTF_GetError();
    return false;
  }
  std::vector<unsigned char> inputs;
  // AtlasInputs comes last because it reads both font files whole. If one cannot be read, the
  // cache is skipped and Rasterise reports the error.
  const bool keep =
      kGlyphCode[0] != '\0' && DerivedCache::enabled() && AtlasInputs(regularPath, boldPath, pixelSize, inputs);
  if (keep) {
    std::vector<unsigned char> data;
    if (DerivedCache::Load("glyphs", inputs, data) && ReadSerialised(data)) return true;
  }
  if (!Rasterise(regularPath, boldPath, pixelSize, error)) return false;
  if (keep) {
    const std::vector<unsigned char> data = Serialised();
    DerivedCache::Store("glyphs", inputs, data.data(), data.size());
  }
  return true;
}

// Line height, size, each face's glyphs, then the coverage bitmap.
std::vector<unsigned char> GlyphAtlas::Serialised() const {
  std::vector<unsigned char> out;
  AppendBytes(out, lineHeight_);
  AppendBytes(out, width_);
  AppendBytes(out, height_);
  for (const Face& f : faces_) {
    AppendBytes(out, static_cast<uint32_t>(f.latin.size()));
    AppendBytes(out, f.latin.data(), f.latin.size() * sizeof(Glyph));
    AppendBytes(out, static_cast<uint32_t>(f.extra.size()));
    for (const auto& [cp, g] : f.extra) {
      AppendBytes(out, cp);
      AppendBytes(out, g);
    }
  }
  // No length is written: the reader expects exactly width times height bytes to remain.
  AppendBytes(out, pixels_.data(), pixels_.size());
  return out;
}

// Parses into locals and assigns the members only once every check has passed, so a rejected entry
// leaves the atlas as it was and Build rasterises instead.
bool GlyphAtlas::ReadSerialised(const std::vector<unsigned char>& data) {
  size_t at = 0;
  float line = 0;
  int w = 0, h = 0;
  Face faces[2];
  if (!Take(data, at, line) || !Take(data, at, w) || !Take(data, at, h) || w <= 0 || h <= 0) return false;
  for (Face& f : faces) {
    uint32_t latin = 0, extra = 0;
    // Get indexes `latin` directly with any code point below 256, so no other size is accepted.
    if (!Take(data, at, latin) || latin != 256) return false;
    f.latin.resize(latin);
    for (Glyph& g : f.latin)
      if (!Take(data, at, g)) return false;
    // The cap keeps a damaged count from causing a huge allocation.
    if (!Take(data, at, extra) || extra > 4096) return false;
    f.extra.resize(extra);
    for (auto& [cp, g] : f.extra)
      if (!Take(data, at, cp) || !Take(data, at, g)) return false;
  }
  if (data.size() - at != static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
  lineHeight_ = line;
  width_ = w;
  height_ = h;
  faces_[0] = std::move(faces[0]);
  faces_[1] = std::move(faces[1]);
  pixels_.assign(data.begin() + static_cast<long>(at), data.end());
  return true;
}

bool GlyphAtlas::Rasterise(const std::string& regularPath, const std::string& boldPath, int pixelSize,
                           std::string* error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (error) *error = std::string("text: ") + TTF_GetError();
    return false;
  }
  TTF_Font* fonts[2] = {TTF_OpenFont(regularPath.c_str(), pixelSize), TTF_OpenFont(boldPath.c_str(), pixelSize)};
  if (!fonts[0] || !fonts[1]) {
    if (error) *error = "text: cannot open " + (fonts[0] ? boldPath : regularPath) + ": " + TTF_GetError();
    for (TTF_Font* f : fonts)
      if (f) TTF_CloseFont(f);
    return false;
  }
  const std::vector<uint32_t> cps = Codepoints();
  // Holds a rendered glyph until it is placed and copied; the surface is freed after the copy.
  struct Cell {
    SDL_Surface* surface;
    int face;
    uint32_t cp;
    int advance;
    int x = 0, y = 0;
  };
  std::vector<Cell> cells;
  const SDL_Color white{255, 255, 255, 255};
  lineHeight_ = static_cast<float>(std::max(TTF_FontHeight(fonts[0]), TTF_FontHeight(fonts[1])));
  for (int f = 0; f < 2; ++f)
    for (uint32_t cp : cps) {
      // A glyph the face lacks gets no entry, so Get falls back to '?' for it.
      if (!TTF_GlyphIsProvided32(fonts[f], cp)) continue;
      int minx, maxx, miny, maxy, advance;
      if (TTF_GlyphMetrics32(fonts[f], cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
      SDL_Surface* s = TTF_RenderGlyph32_Blended(fonts[f], cp, white);
      if (!s) continue;
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(s);
      if (argb) cells.push_back({argb, f, cp, advance});
    }
  // Shelf packing, tallest rows first is not needed: every cell is one line high.
  width_ = 2048;
  // Starts right of the solid 5x5 block in the corner. The initial row height of 4 puts the second
  // row at y = 7 or lower, clear of the block too.
  int x = 6, y = 1, rowH = 4;
  for (Cell& c : cells) {
    if (x + c.surface->w + 1 > width_) {
      x = 1;
      y += rowH + 2;
      rowH = 0;
    }
    c.x = x;
    c.y = y;
    x += c.surface->w + 2;
    rowH = std::max(rowH, c.surface->h);
  }
  // Doubles until the last row and a spare line fit: 700 needed lines give 1024.
  height_ = 64;
  while (height_ < y + rowH + 1) height_ *= 2;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  for (int yy = 0; yy < 5; ++yy)
    for (int xx = 0; xx < 5; ++xx)
      pixels_[static_cast<size_t>(yy) * static_cast<size_t>(width_) + static_cast<size_t>(xx)] = 255;
  // A default Glyph has advance 0, which Get takes as absent.
  for (Face& face : faces_) {
    face.latin.assign(256, Glyph{});
    face.extra.clear();
  }
  for (Cell& c : cells) {
    SDL_LockSurface(c.surface);
    for (int row = 0; row < c.surface->h; ++row) {
      // The pitch is in bytes and may exceed the row's pixels, so rows are stepped before the
      // cast.
      const auto* src =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c.surface->pixels) + row * c.surface->pitch);
      uint8_t* dst = &pixels_[static_cast<size_t>(c.y + row) * static_cast<size_t>(width_) + static_cast<size_t>(c.x)];
      // ARGB8888 keeps alpha in the top byte, and for blended white text alpha is the coverage.
      for (int col = 0; col < c.surface->w; ++col) dst[col] = static_cast<uint8_t>(src[col] >> 24);
    }
    SDL_UnlockSurface(c.surface);
    Glyph g;
    g.u0 = static_cast<float>(c.x) / static_cast<float>(width_);
    g.v0 = static_cast<float>(c.y) / static_cast<float>(height_);
    g.u1 = static_cast<float>(c.x + c.surface->w) / static_cast<float>(width_);
    g.v1 = static_cast<float>(c.y + c.surface->h) / static_cast<float>(height_);
    g.width = static_cast<float>(c.surface->w);
    g.height = static_cast<float>(c.surface->h);
    g.advance = static_cast<float>(c.advance);
    if (c.cp < 256)
      faces_[c.face].latin[c.cp] = g;
    else
      faces_[c.face].extra.emplace_back(c.cp, g);
    SDL_FreeSurface(c.surface);
  }
  for (TTF_Font* f : fonts) TTF_CloseFont(f);
  return true;
}

// Before a build this returns an empty glyph. The reference points into the tables, so a later
// Build can invalidate it.
const Glyph& GlyphAtlas::Get(bool bold, uint32_t cp) const {
  const Face& f = faces_[bold ? 1 : 0];
  static const Glyph kNone{};
  if (f.latin.empty()) return kNone;
  if (cp < 256 && f.latin[cp].advance > 0) return f.latin[cp];
  for (const auto& [c, g] : f.extra)
    if (c == cp) return g;
  return f.latin['?'];
}

// Sums advances without kerning; a newline is not in the atlas and counts as '?'.
float GlyphAtlas::Measure(bool bold, std::string_view utf8) const {
  float w = 0;
  for (size_t i = 0; i < utf8.size();) w += Get(bold, NextCodepoint(utf8, i)).advance;
  return w;
}

}  // namespace horde
