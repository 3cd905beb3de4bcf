// A synthesised clip kept in the cache on disk sounds exactly as one rendered afresh, and a recipe
// changed in the slightest renders again instead of playing the old sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/derived_cache.h"

namespace horde {
namespace {

AudioClip Groan() {
  AudioClip clip;
  clip.id = "groan";
  SynthPart tone;
  tone.wave = Waveform::Saw;
  tone.length = 0.4f;
  tone.frequency = 90;
  tone.frequencyEnd = 60;
  SynthPart breath;
  breath.wave = Waveform::Noise;
  breath.length = 0.3f;
  breath.lowPass = 900;
  clip.parts = {tone, breath};
  clip.seed = 7;
  return clip;
}

TEST(ClipCacheTest, AKeptClipIsTheRenderedOneAndAChangedRecipeRendersAgain) {
  std::string pattern = (std::filesystem::temp_directory_path() / "horde-clips-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  DerivedCache::SetDirectory(pattern);
  std::string error;

  AudioClip fresh = Groan();
  ASSERT_TRUE(fresh.Prepare(error)) << error;
  EXPECT_EQ(DerivedCache::stores(), 1);
  AudioClip again = Groan();
  ASSERT_TRUE(again.Prepare(error)) << error;
  EXPECT_EQ(DerivedCache::loads(), 1);
  EXPECT_EQ(again.samples, fresh.samples);

  AudioClip changed = Groan();
  changed.parts[1].lowPass = 901;
  ASSERT_TRUE(changed.Prepare(error)) << error;
  EXPECT_EQ(DerivedCache::loads(), 1) << "not the kept clip";
  EXPECT_EQ(DerivedCache::stores(), 2);
  EXPECT_NE(changed.samples, fresh.samples);

  DerivedCache::SetDirectory("");
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

}  // namespace
}  // namespace horde
