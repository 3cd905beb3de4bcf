#pragma once
// A sound: mono samples made once when the asset is prepared, either read from a WAV file or
// synthesised from a recipe of layered parts (tones with pitch sweeps, noise bursts, envelopes,
// filters). Scene data names clips by id; the recipes ship under assets/audio/.
#include <string>
#include <vector>

#include "platform/core/type_info.h"

namespace horde {

enum class Waveform { Sine = 0, Square = 1, Saw = 2, Triangle = 3, Noise = 4 };

// One layer of a synthesised clip. Times in seconds, frequencies in Hz.
struct SynthPart {
  HORDE_STRUCT(SynthPart)
 public:
  Waveform wave = Waveform::Sine;
  float start = 0.0f;         // when the part begins in the clip
  float length = 0.2f;        // how long it lasts, release included
  float frequency = 440.0f;   // tone pitch at the start (not used by noise)
  float frequencyEnd = 0.0f;  // pitch at the end, swept exponentially; 0 keeps the pitch
  float volume = 1.0f;
  float attack = 0.005f;      // rise from silence to full
  float decay = 0.05f;        // fall from full to the sustain level
  float sustain = 0.7f;       // level held after the decay
  float release = 0.1f;       // fade to silence at the end of the part
  float lowPass = 0.0f;       // cutoff at the start; 0 for none
  float lowPassEnd = 0.0f;    // cutoff at the end, swept linearly; 0 keeps the start cutoff
  float highPass = 0.0f;      // cutoff; 0 for none
  float vibratoRate = 0.0f;   // Hz of pitch wobble
  float vibratoDepth = 0.0f;  // semitones of pitch wobble
  float drive = 0.0f;         // soft saturation; 0 for none, 4 is gritty
  float duty = 0.5f;          // high fraction of a square wave's cycle
};

class AudioClip : public Asset {
  HORDE_ASSET(AudioClip)
 public:
  // Recipe (used when `file` is empty).
  std::vector<SynthPart> parts;
  int sampleRate = 44100;
  float gain = 1.0f;  // applied after mixing the parts
  float peak = 0.0f;  // when above 0, the loudest sample is scaled to this level
  int seed = 1;       // noise seed, so a recipe always sounds the same
  // When above 0 the clip is exactly this many seconds long and whatever a part plays past the end
  // is added back from the start, so a looping clip (music, ambience) has no seam: a note ringing
  // over the loop point carries on at the top of the loop, as it would in a longer recording.
  float loopLength = 0.0f;
  // Or a WAV file, absolute or relative to the asset root.
  std::string file;

  // Made by Prepare.
  std::vector<float> samples;
  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }

  bool Prepare(std::string& error) override;
  // Synthesis and the clip cache read only the recipe.
  bool PreparesOnAnyThread() const override { return true; }

  // Where relative file paths are found: the HORDE_ASSETS directory, else "assets".
  static void SetAssetRoot(std::string root);
  static const std::string& AssetRoot();
};

// Renders a recipe into samples at clip.sampleRate; false with a message for a bad recipe.
bool SynthesizeClip(const AudioClip& clip, std::vector<float>& out, std::string& error);
// Reads a WAV file as mono float samples at the file's own rate.
bool LoadWavFile(const std::string& path, std::vector<float>& out, int& sampleRate, std::string& error);

}  // namespace horde

HORDE_ENUM(horde::Waveform, {{"Sine", 0}, {"Square", 1}, {"Saw", 2}, {"Triangle", 3}, {"Noise", 4}})
