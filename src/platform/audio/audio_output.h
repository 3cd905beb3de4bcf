#pragma once
// Where mixed sound goes. The SDL back end opens an audio device with a callback that mixes on
// SDL's audio thread (it runs under the dummy driver too); the null back end keeps time from the
// frame clock and records every sound started, for tests and headless runs.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace horde {

class AudioClip;
class Mixer;

// One sound started through a source: which clip, where (the source's position at the end of the
// frame it started, when the source follows its transform), at what volume and pitch.
struct PlayRecord {
  const AudioClip* clip = nullptr;
  std::string clipId;
  std::string sourceObject;  // name of the source's object
  Vec3 position{0, 0, 0};
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = false;
  float gain = 1.0f;  // volume after distance attenuation, at the same moment as position
  long long frame = 0;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts feeding the device from `mixer`; false with a message when there is no device.
  virtual bool Open(Mixer& mixer, std::string& error) = 0;
  virtual void Close() = 0;
  // Guards the mixer against the audio thread.
  virtual void Lock() {}
  virtual void Unlock() {}
  // Once a frame with the real time that passed (back ends without a device move voices on here).
  virtual void Tick(Mixer&, float /*unscaledSeconds*/) {}
  // Recording of started sounds (the null back end keeps them; returns -1 when not recording).
  virtual bool records() const { return false; }
  virtual int Record(const PlayRecord&) { return -1; }
  virtual void UpdateRecord(int /*index*/, const Vec3& /*position*/, float /*gain*/) {}
};

// Keeps time from the frame clock and remembers the most recent plays: a long headless run must not
// grow with every sound it ever started.
class NullAudioOutput : public AudioOutput {
 public:
  // At most this many plays are kept; when full, the older half is dropped at once (so the cost of
  // dropping is spread over many plays and the kept list never reallocates).
  static constexpr size_t kKeptPlays = 512;

  NullAudioOutput();
  bool Open(Mixer& mixer, std::string& error) override;
  void Close() override {}
  void Tick(Mixer& mixer, float unscaledSeconds) override;
  bool records() const override { return true; }
  int Record(const PlayRecord& r) override;
  void UpdateRecord(int index, const Vec3& position, float gain) override;

  // The kept plays, oldest first (all of them until more than kKeptPlays were started).
  const std::vector<PlayRecord>& plays() const { return plays_; }
  // Every play recorded since the start (or the last ClearPlays), kept or not.
  long long playCount() const { return dropped_ + static_cast<long long>(plays_.size()); }
  void ClearPlays();

 private:
  std::vector<PlayRecord> plays_;
  long long dropped_ = 0;  // plays recorded before plays_[0]
  double pendingFrames_ = 0;
};

// Opens the default SDL audio device at 44.1 kHz stereo float.
std::unique_ptr<AudioOutput> MakeSdlAudioOutput();

}  // namespace horde
