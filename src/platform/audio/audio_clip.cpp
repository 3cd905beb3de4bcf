/*
 * Describes clips and their recipe parts to the type system and fills a clip's samples when it is
 * prepared. Prepare reads a WAV file if one is named; otherwise it renders the recipe through a
 * disk cache keyed by the recipe's bytes and the synthesiser's code hash. Both paths fill the same
 * sample vector, and an empty result counts as a failure.
 */
#include "platform/audio/audio_clip.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/core/derived_cache.h"

namespace horde {

// A new float field means raising the 16 here. Padding bytes have no fixed value, so with them
// equal recipes could produce different cache keys.
static_assert(std::is_trivially_copyable_v<SynthPart> && sizeof(SynthPart) == sizeof(Waveform) + 16 * sizeof(float),
              "a recipe part is read as its bytes for the clip cache: no padding, no pointers");

HORDE_DEFINE_STRUCT(SynthPart)
void SynthPart::Describe(TypeBuilder<SynthPart>& b) {
  b.Field("wave", &SynthPart::wave)
      .Field("start", &SynthPart::start, {0.0, {}})
      .Field("length", &SynthPart::length, {0.0, {}})
      .Field("frequency", &SynthPart::frequency, {0.0, {}})
      .Field("frequencyEnd", &SynthPart::frequencyEnd, {0.0, {}})
      .Field("volume", &SynthPart::volume, {0.0, {}})
      .Field("attack", &SynthPart::attack, {0.0, {}})
      .Field("decay", &SynthPart::decay, {0.0, {}})
      .Field("sustain", &SynthPart::sustain, {0.0, 1.0})
      .Field("release", &SynthPart::release, {0.0, {}})
      .Field("lowPass", &SynthPart::lowPass, {0.0, {}})
      .Field("lowPassEnd", &SynthPart::lowPassEnd, {0.0, {}})
      .Field("highPass", &SynthPart::highPass, {0.0, {}})
      .Field("vibratoRate", &SynthPart::vibratoRate, {0.0, {}})
      .Field("vibratoDepth", &SynthPart::vibratoDepth, {0.0, {}})
      .Field("drive", &SynthPart::drive, {0.0, {}})
      .Field("duty", &SynthPart::duty, {0.0, 1.0});
}

HORDE_DEFINE_STRUCT(AudioClip)
void AudioClip::Describe(TypeBuilder<AudioClip>& b) {
  b.Field("parts", &AudioClip::parts)
      .Field("sampleRate", &AudioClip::sampleRate, {8000.0, 96000.0})
      .Field("gain", &AudioClip::gain, {0.0, {}})
      .Field("peak", &AudioClip::peak, {0.0, 1.0})
      .Field("seed", &AudioClip::seed)
      .Field("loopLength", &AudioClip::loopLength, {0.0, {}})
      .Field("file", &AudioClip::file);
}

namespace {
// The environment is read once, on first use; an unset or empty HORDE_ASSETS gives "assets".
// SetAssetRoot affects only paths built afterwards.
std::string& Root() {
  static std::string root = [] {
    const char* env = std::getenv("HORDE_ASSETS");
    return std::string(env && *env ? env : "assets");
  }();
  return root;
}
}  // namespace

// Synthesis is most of the sound's share of a launch: a recipe rendered once is kept in the cache
// on disk, under the recipe itself and the synthesiser's code.
// A hash of the synthesiser's code, set by the build; without it no clip is kept.
#ifdef HORDE_SYNTH_CODE_HASH
constexpr char kSynthCode[] = HORDE_SYNTH_CODE_HASH;
#else
constexpr char kSynthCode[] = "";
#endif

static bool SynthesizeCached(const AudioClip& clip, std::vector<float>& out, std::string& error) {
  std::vector<unsigned char> inputs;
  const bool keep = DerivedCache::enabled() && kSynthCode[0] != '\0';
  if (keep) {
    // The key must hold everything that shapes the sound: a clip field left out would let two
    // different clips share an entry. The parts go last and have a fixed size, so no count is
    // needed.
    AppendBytes(inputs, kSynthCode, sizeof kSynthCode);
    AppendBytes(inputs, clip.sampleRate);
    AppendBytes(inputs, clip.gain);
    AppendBytes(inputs, clip.peak);
    AppendBytes(inputs, clip.seed);
    AppendBytes(inputs, clip.loopLength);
    for (const SynthPart& p : clip.parts) AppendBytes(inputs, p);
    // Straight into the samples: the clips are most of what a launch reads.
    const bool kept = DerivedCache::Load("clip", inputs, [&out](size_t bytes) -> void* {
      // Sizes that are not whole floats get no buffer: 6 bytes are refused, while 8 make room for
      // 2 samples.
      if (bytes == 0 || bytes % sizeof(float) != 0) return nullptr;
      out.resize(bytes / sizeof(float));
      return out.data();
    });
    if (kept) return true;
    // The failed load may already have resized the buffer.
    out.clear();
  }
  if (!SynthesizeClip(clip, out, error)) return false;
  // Reached only after synthesis succeeded, so a failed recipe is never stored.
  if (keep) DerivedCache::Store("clip", inputs, out.data(), out.size() * sizeof(float));
  return true;
}

void AudioClip::SetAssetRoot(std::string root) {
  Root() = std::move(root);
}
const std::string& AudioClip::AssetRoot() {
  return Root();
}

bool AudioClip::Prepare(std::string& error) {
  samples.clear();
  if (!file.empty()) {
    const std::string path = file.front() == '/' ? file : AssetRoot() + "/" + file;
    // sampleRate takes the file's own rate, replacing the described value, so that length()
    // matches the samples.
    if (!LoadWavFile(path, samples, sampleRate, error)) {
      error = "AudioClip '" + id + "': " + error;
      return false;
    }
  } else if (!SynthesizeCached(*this, samples, error)) {
    error = "AudioClip '" + id + "': " + error;
    return false;
  }
  if (samples.empty()) {
    error = "AudioClip '" + id + "': the clip has no samples";
    return false;
  }
  return true;
}

}  // namespace horde
