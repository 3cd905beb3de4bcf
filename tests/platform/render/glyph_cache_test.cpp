// The text's glyph bitmap kept in the cache on disk draws exactly as one rasterised afresh, and a
// font whose contents changed under the same path is rasterised again instead of reusing the old
// glyphs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/derived_cache.h"
#include "platform/render/glyph_atlas.h"

namespace horde {
namespace {

namespace fs = std::filesystem;

void ExpectSameAtlas(const GlyphAtlas& a, const GlyphAtlas& b) {
  EXPECT_EQ(a.width(), b.width());
  EXPECT_EQ(a.height(), b.height());
  EXPECT_TRUE(a.pixels() == b.pixels());
  EXPECT_EQ(a.lineHeight(), b.lineHeight());
  for (bool bold : {false, true})
    for (uint32_t cp : {uint32_t{'A'}, uint32_t{'g'}, uint32_t{0xE9}, uint32_t{0x2605}, uint32_t{0x4E00}}) {
      const Glyph& x = a.Get(bold, cp);
      const Glyph& y = b.Get(bold, cp);
      EXPECT_EQ(x.u0, y.u0);
      EXPECT_EQ(x.v1, y.v1);
      EXPECT_EQ(x.width, y.width);
      EXPECT_EQ(x.advance, y.advance) << cp;
    }
  EXPECT_EQ(a.Measure(true, "SCORE 1,250 ★"), b.Measure(true, "SCORE 1,250 ★"));
}

TEST(GlyphCacheTest, AKeptAtlasIsTheRasterisedOneAndAChangedFontRasterisesAgain) {
  std::error_code ec;
  if (!fs::exists(kTextRegularFont, ec) || !fs::exists(kTextBoldFont, ec)) GTEST_SKIP() << "the game's fonts";
  std::string pattern = (fs::temp_directory_path() / "horde-glyphs-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  DerivedCache::SetDirectory((dir / "cache").string());
  std::string error;

  GlyphAtlas fresh;
  ASSERT_TRUE(fresh.Build(kTextRegularFont, kTextBoldFont, kTextPixelSize, &error)) << error;
  ASSERT_EQ(DerivedCache::stores(), 1);
  GlyphAtlas kept;
  ASSERT_TRUE(kept.Build(kTextRegularFont, kTextBoldFont, kTextPixelSize, &error)) << error;
  EXPECT_EQ(DerivedCache::loads(), 1);
  EXPECT_EQ(DerivedCache::stores(), 1);
  ExpectSameAtlas(kept, fresh);

  // The same path, other contents: the bold face where the regular one was.
  const fs::path font = dir / "face.ttf";
  fs::copy_file(kTextRegularFont, font);
  GlyphAtlas before;
  ASSERT_TRUE(before.Build(font.string(), kTextBoldFont, kTextPixelSize, &error)) << error;
  ExpectSameAtlas(before, fresh);
  fs::copy_file(kTextBoldFont, font, fs::copy_options::overwrite_existing);
  const long long loads = DerivedCache::loads();
  GlyphAtlas after;
  ASSERT_TRUE(after.Build(font.string(), kTextBoldFont, kTextPixelSize, &error)) << error;
  EXPECT_EQ(DerivedCache::loads(), loads) << "not the glyphs of the old face";
  EXPECT_NE(after.Get(false, 'A').advance, fresh.Get(false, 'A').advance);
  EXPECT_EQ(after.Get(false, 'A').advance, fresh.Get(true, 'A').advance);

  DerivedCache::SetDirectory("");
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace horde
