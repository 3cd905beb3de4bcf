#pragma once
// Mixes a fixed pool of voices into interleaved stereo floats. The pool is made once; starting a
// sound takes a free voice (or the oldest one-shot voice when all are busy) and allocates nothing.
// The output back end calls Mix from its audio thread under its lock; the main thread changes
// voices only while holding that lock.
#include <cstdint>
#include <vector>

namespace horde {

class AudioClip;

struct VoiceId {
  int index = -1;
  uint32_t generation = 0;
  explicit operator bool() const { return index >= 0; }
};

class Mixer {
 public:
  explicit Mixer(int voiceCount = 32, int outputRate = 44100);

  int outputRate() const { return outputRate_; }
  void SetOutputRate(int rate) { outputRate_ = rate > 0 ? rate : 44100; }
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  VoiceId Start(const AudioClip& clip, float pitch, bool loop, float gainLeft, float gainRight);
  void Stop(VoiceId id);
  bool IsPlaying(VoiceId id) const;
  // New gains are reached over the next mixed block, so moving sounds do not click.
  void SetGains(VoiceId id, float left, float right);
  void SetPitch(VoiceId id, float pitch);
  void StopAll();
  int activeCount() const;

  // Adds every voice into `out` (frames * 2 floats, cleared first) and moves the voices on.
  void Mix(float* out, int frames);
  // Moves voices on without producing sound (the null back end keeps time this way).
  void Advance(int frames);

  float masterVolume = 1.0f;

 private:
  struct Voice {
    const float* data = nullptr;
    uint32_t length = 0;
    double cursor = 0;  // in clip samples
    double step = 1;    // clip samples per output frame
    float targetLeft = 0, targetRight = 0;
    float left = 0, right = 0;
    bool loop = false;
    bool active = false;
    uint32_t generation = 0;
    uint64_t started = 0;  // start order, for stealing the oldest
    int clipRate = 44100;
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  // Moves a voice on by one output frame; false once it has ended.
  static bool Step(Voice& v);

  std::vector<Voice> voices_;
  int outputRate_;
  uint64_t startCounter_ = 0;
};

}  // namespace horde
