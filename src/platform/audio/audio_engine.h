#pragma once
// The engine's audio: a mixer with a fixed voice pool feeding an output back end. Installed once
// per run as an engine service and frame system; sources find it through Current(). It runs on
// real time, so the game's timeScale never changes what is heard.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"
#include "platform/core/block_pool.h"
#include "platform/core/frame_system.h"
#include "platform/core/object.h"

namespace horde {

class AudioSource;
class AudioListener;
class Engine;

class AudioEngine : public FrameSystem {
 public:
  explicit AudioEngine(std::unique_ptr<AudioOutput> output, int voiceCount = 32);
  ~AudioEngine() override;
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Opens the output and registers with `engine`; on failure nothing is registered. Remove it
  // (or destroy it) before the engine goes.
  bool Install(Engine& engine, std::string& error);
  void Uninstall();
  static AudioEngine* Current();

  VoiceId Play(AudioSource& source);
  void Stop(VoiceId voice);
  bool IsPlaying(VoiceId voice) const;
  void StopAll();
  int playingCount() const;

  // Sounds started so far, per clip id, whatever the back end (a clip without an id counts under
  // ""). A new clip adds one entry, from recycled blocks; later starts of it allocate nothing.
  using StartCounts =
      std::map<std::string, long long, std::less<>, PoolAllocator<std::pair<const std::string, long long>>>;
  const StartCounts& startedCounts() const { return started_; }
  long long startedTotal() const { return startedTotal_; }

  Mixer& mixer() { return mixer_; }
  AudioOutput& output() { return *output_; }
  // The recording back end, when that is the output.
  NullAudioOutput* nullOutput() { return dynamic_cast<NullAudioOutput*>(output_.get()); }

  // Sources that move carry their sound along; time moves on for device-less back ends.
  void Render(Scene&) override;

  // Left and right gains of a source as the current listener hears it; `gain` is the volume
  // after distance attenuation.
  static void Gains(const AudioSource& source, const AudioListener* listener, float& left, float& right, float& gain);

 private:
  struct Slot {
    Handle<AudioSource> source;
    VoiceId voice;
    int record = -1;
    bool fresh = false;  // started since the last Render: its record takes the final position
  };

  Mixer mixer_;
  std::unique_ptr<AudioOutput> output_;
  std::vector<Slot> slots_;  // one per mixer voice
  Engine* engine_ = nullptr;
  bool open_ = false;
  StartCounts started_;
  long long startedTotal_ = 0;
};

}  // namespace horde
