/*
 * Renders AudioClip recipes and checks the samples that come out, first for the JSON recipes in
 * the asset folder, then for small ones built in code. A shipped recipe goes from parsed JSON
 * through Fill and FillValue, which call each other for nested structs and lists, into the clip's
 * fields. Prepare then turns the fields into samples, so they must be set before it is called. The
 * last test writes a small WAV file and loads it through the same Prepare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"

namespace horde {
namespace {

// Fills a reflected object from JSON by its registered field names, as scene data does; answers
// the first unknown field or wrong value it meets.
bool Fill(const TypeInfo& type, void* object, const nlohmann::json& j, std::string& error);

// Picks the C++ type to write by the field's kind. A good scalar returns from its case; a wrong
// one breaks out to the shared message at the end, with its target untouched.
bool FillValue(const FieldInfo& f, void* at, const nlohmann::json& v, std::string& error) {
  switch (f.kind) {
    case FieldKind::Float:
      if (!v.is_number()) break;
      *static_cast<float*>(at) = v.get<float>();
      return true;
    case FieldKind::Int:
      if (!v.is_number_integer()) break;
      *static_cast<int*>(at) = v.get<int>();
      return true;
    case FieldKind::Bool:
      if (!v.is_boolean()) break;
      *static_cast<bool*>(at) = v.get<bool>();
      return true;
    case FieldKind::String:
      if (!v.is_string()) break;
      *static_cast<std::string*>(at) = v.get<std::string>();
      return true;
    case FieldKind::Enum:
      // The name's number is written through an int pointer, so a reflected enum must be as wide
      // as an int.
      if (v.is_string())
        if (auto value = f.enumInfo->ValueOf(v.get<std::string>())) {
          *static_cast<int*>(at) = *value;
          return true;
        }
      break;
    case FieldKind::Struct:
      return v.is_object() && Fill(*f.targetType, at, v, error);
    case FieldKind::List:
      if (!v.is_array()) break;
      // Sized in full before the loop, so that each index has an element to write into; the first
      // bad one ends the fill.
      f.list.resize(at, v.size());
      for (size_t i = 0; i < v.size(); ++i)
        if (!FillValue(*f.element, f.list.at(at, i), v[i], error)) return false;
      return true;
    default:
      break;
  }
  error = "field '" + f.name + "' expects " + FieldKindName(f.kind);
  return false;
}

// Keys missing from the JSON leave their fields as they were, so defaults survive. After a false
// answer the object may be half filled.
bool Fill(const TypeInfo& type, void* object, const nlohmann::json& j, std::string& error) {
  for (const auto& [key, value] : j.items()) {
    if (key == "type" || key == "id") continue;
    const FieldInfo* f = type.FindField(key);
    if (!f) {
      error = "unknown field '" + key + "' of " + type.name;
      return false;
    }
    // The bound is inclusive and checked before the write: with a minimum of 0, 0 passes and -0.1
    // stops here.
    if (f->min && value.is_number() && value.get<double>() < *f->min) {
      error = "field '" + key + "' is below its minimum";
      return false;
    }
    if (!FillValue(*f, f->PtrIn(object), value, error)) return false;
  }
  return true;
}

TEST(ShippedRecipesTest, EveryRecipeLoadsAndSynthesisesAnAudibleBoundedClip) {
  const std::filesystem::path dir = AudioClip::AssetRoot() + "/audio";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int clips = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions off, a malformed file parses to a discarded value, which is not an object,
    // so the check below reports its path.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    // A recipe file is an asset file of the scene data: {"assets": [...]}.
    ASSERT_TRUE(doc.is_object() && doc.contains("assets") && doc["assets"].is_array()) << entry.path();
    for (const auto& j : doc["assets"]) {
      ASSERT_EQ(j.value("type", ""), "AudioClip") << entry.path();
      AudioClip clip;
      clip.id = j.value("id", "");
      std::string error;
      ASSERT_TRUE(Fill(AudioClip::StaticType(), &clip, j, error)) << clip.id << ": " << error;
      ASSERT_TRUE(clip.Prepare(error)) << error;
      float loudest = 0;
      for (float s : clip.samples) loudest = std::max(loudest, std::fabs(s));
      EXPECT_GT(loudest, 0.3f) << clip.id << " is too quiet to hear in the mix";
      EXPECT_LE(loudest, 1.0f) << clip.id << " would clip";
      if (clip.loopLength > 0) {
        // A loop (music, ambience) is long by design, but is kept in memory whole.
        EXPECT_LE(clip.length(), 20.0f) << clip.id;
        // It joins up: stepping from its last sample to its first is no bigger a jump than the
        // clip makes between neighbouring samples anyway, so the loop point does not click.
        float steepest = 0;
        for (size_t i = 1; i < clip.samples.size(); ++i)
          steepest = std::max(steepest, std::fabs(clip.samples[i] - clip.samples[i - 1]));
        EXPECT_LE(std::fabs(clip.samples.front() - clip.samples.back()), steepest)
            << clip.id << " clicks at its loop point";
      } else {
        EXPECT_LT(clip.length(), 3.0f) << clip.id;
      }
      ++clips;
    }
  }
  // Without this an empty folder would pass, as the loop would have checked nothing.
  EXPECT_GE(clips, 25);
}

// With no attack, decay or release and full sustain the envelope has no ramps, so a test sees the
// bare wave.
AudioClip Tone(float f0, float f1, float seconds) {
  AudioClip c;
  c.id = "tone";
  SynthPart p;
  p.wave = Waveform::Sine;
  p.length = seconds;
  p.frequency = f0;
  p.frequencyEnd = f1;
  p.attack = p.decay = p.release = 0;
  p.sustain = 1;
  c.parts = {p};
  return c;
}

// Counts steps from below zero to zero or above, one per cycle of a clean tone. A sample of
// exactly 0 counts once: -0.2, 0, 0.3 gives 1. The end index is exclusive and must not exceed the
// size.
int RisingCrossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
  return n;
}

TEST(SynthTest, APitchSweepRisesFromTheStartFrequencyToTheEndFrequency) {
  AudioClip c = Tone(440, 880, 1.0f);
  std::string error;
  ASSERT_TRUE(c.Prepare(error)) << error;
  ASSERT_EQ(c.samples.size(), 44100u);
  const size_t tenth = 4410;
  // Exponential sweep: about 2^(0.05) * 44 cycles in the first tenth, 2^(0.95) * 44 in the last.
  EXPECT_NEAR(RisingCrossings(c.samples, 0, tenth), 45.6, 1.5);
  EXPECT_NEAR(RisingCrossings(c.samples, c.samples.size() - tenth, c.samples.size()), 85.0, 1.5);
}

TEST(SynthTest, EnvelopeStartsAndEndsSilentAndHoldsTheSustainLevel) {
  AudioClip c = Tone(1000, 0, 0.5f);
  SynthPart& p = c.parts[0];
  p.wave = Waveform::Square;  // a constant ±1, so the level is the envelope itself
  p.attack = 0.1f;
  p.decay = 0.1f;
  p.sustain = 0.5f;
  p.release = 0.1f;
  std::string error;
  ASSERT_TRUE(c.Prepare(error)) << error;
  // The index is cut to a whole sample, so t must stay below the clip's 0.5 s; the very end is
  // read through back().
  auto level = [&](float t) { return std::fabs(c.samples[static_cast<size_t>(t * 44100)]); };
  EXPECT_NEAR(level(0.0f), 0.0f, 0.01f);
  EXPECT_NEAR(level(0.05f), 0.5f, 0.01f);
  EXPECT_NEAR(level(0.1f), 1.0f, 0.01f);
  EXPECT_NEAR(level(0.3f), 0.5f, 0.01f);
  // Release fills the last 0.1 s of the part, so 0.45 s is halfway down from the sustain level:
  // 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(level(0.45f), 0.25f, 0.01f);
  EXPECT_NEAR(std::fabs(c.samples.back()), 0.0f, 0.01f);
}

TEST(SynthTest, RecipesAreDeterministicAndPeakNormalises) {
  AudioClip a = Tone(300, 0, 0.2f);
  a.parts[0].wave = Waveform::Noise;
  a.parts[0].lowPass = 2000;
  a.peak = 0.8f;
  // Copied before either clip is prepared, so b gets its samples from its own Prepare call.
  AudioClip b = a;
  std::string error;
  ASSERT_TRUE(a.Prepare(error) && b.Prepare(error)) << error;
  EXPECT_EQ(a.samples, b.samples);
  float loudest = 0;
  for (float s : a.samples) loudest = std::max(loudest, std::fabs(s));
  EXPECT_NEAR(loudest, 0.8f, 1e-5f);
  b.seed = 2;
  ASSERT_TRUE(b.Prepare(error));
  EXPECT_NE(a.samples, b.samples) << "the seed picks the noise";
}

// A loop is exactly its stated length and whatever runs past the end is heard from the start:
// the same recipe rendered without the loop, folded over at the loop length, gives the same
// samples. The tone starts late, so its ring-out crosses the loop point.
TEST(SynthTest, ALoopIsItsOwnLengthAndPartsRunningPastTheEndWrapToTheStart) {
  // The tone runs from 0.4 s to 0.7 s, so with a loop of 0.5 s its last 0.2 s, about 8820 samples,
  // lands at the start.
  AudioClip plain = Tone(233, 0, 0.3f);
  plain.parts[0].start = 0.4f;
  plain.parts[0].release = 0.2f;
  AudioClip loop = plain;
  loop.loopLength = 0.5f;
  std::string error;
  ASSERT_TRUE(plain.Prepare(error) && loop.Prepare(error)) << error;
  const size_t lap = static_cast<size_t>(std::ceil(0.5f * loop.sampleRate));
  ASSERT_EQ(loop.samples.size(), lap);
  ASSERT_GT(plain.samples.size(), lap + 1000) << "the tone must run over the loop point";
  for (size_t i = 0; i < lap; ++i) {
    // One fold is enough because 0.7 s is shorter than two laps of 0.5 s. For i = 0 the sum is
    // samples[0] + samples[22050].
    const float folded = plain.samples[i] + (i + lap < plain.samples.size() ? plain.samples[i + lap] : 0.0f);
    ASSERT_NEAR(loop.samples[i], folded, 1e-6f) << "sample " << i;
  }
  EXPECT_NE(loop.samples.front(), 0.0f) << "the start carries the tone that ran over";
}

TEST(SynthTest, BadRecipesAreRejectedWithTheirPlace) {
  // Each case spoils one thing in a good recipe, so the refusal must come from that. The missing
  // file case keeps its parts, which shows that they do not stand in for an unreadable file.
  struct Case {
    const char* name;
    std::function<void(AudioClip&)> spoil;
    const char* message;
  } cases[] = {
      {"no parts", [](AudioClip& c) { c.parts.clear(); }, "no file and no synthesis parts"},
      {"zero length", [](AudioClip& c) { c.parts[0].length = 0; }, "parts[0]: length"},
      {"tone without pitch", [](AudioClip& c) { c.parts[0].frequency = 0; }, "parts[0]: a tone needs a frequency"},
      {"sample rate", [](AudioClip& c) { c.sampleRate = 100; }, "sampleRate"},
      {"missing file", [](AudioClip& c) { c.file = "audio/nowhere.wav"; }, "cannot read WAV file"},
      {"negative loop", [](AudioClip& c) { c.loopLength = -1; }, "loopLength"},
      {"loop shorter than a sample", [](AudioClip& c) { c.loopLength = 1e-6f; }, "loopLength"},
  };
  for (const Case& c : cases) {
    AudioClip clip = Tone(440, 0, 0.1f);
    clip.id = "bad";
    c.spoil(clip);
    std::string error;
    EXPECT_FALSE(clip.Prepare(error)) << c.name;
    EXPECT_NE(error.find("AudioClip 'bad'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(WavTest, StereoSixteenBitFilesAreMixedToMonoAtTheirOwnRate) {
  const std::string path = (std::filesystem::temp_directory_path() / "horde_clip_test.wav").string();
  {
    // The stream has its own block so that it is flushed and closed before Prepare reads the file.
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t frames = 100, rate = 22050;
    out.write("RIFF", 4);
    // The 36 is 4 bytes for WAVE, 24 for the format chunk and 8 for the data header; with 4 bytes
    // a frame the size is 436.
    u32(36 + frames * 4);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(2), u32(rate), u32(rate * 4), u16(4), u16(16);
    out.write("data", 4);
    u32(frames * 4);
    for (uint32_t i = 0; i < frames; ++i) u16(16384), u16(0);  // left half-scale, right silent
  }
  AudioClip c;
  c.id = "wav";
  c.file = path;
  std::string error;
  ASSERT_TRUE(c.Prepare(error)) << error;
  EXPECT_EQ(c.sampleRate, 22050);
  ASSERT_EQ(c.samples.size(), 100u);
  // Left is 16384 / 32768 = 0.5 and right is 0, so their mean is 0.25; a plain sum would give 0.5.
  EXPECT_NEAR(c.samples[50], 0.25f, 0.01f);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace horde
