/*
 * Connects audio sources to mixer voices and keeps those voices up to date. Play starts a voice
 * and notes its source in the slot with the same index; Render then goes over the slots each
 * frame, refreshing gain and pitch or stopping voices whose source is gone. Mixer calls made here
 * while sounds play hold the output's lock, since a back end may mix on another thread. Install
 * must come before sources can find the engine through Current().
 */
#include "platform/audio/audio_engine.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace horde {

namespace {
// Lock guard over the output's audio-thread lock.
struct OutputLock {
  AudioOutput& out;
  explicit OutputLock(AudioOutput& o) : out(o) { out.Lock(); }
  ~OutputLock() { out.Unlock(); }
};
}  // namespace

// The slots are sized from the mixer's own voice count, which works because mixer_ is declared,
// and so built, before slots_. A null output is replaced, so output_ can be used unchecked.
AudioEngine::AudioEngine(std::unique_ptr<AudioOutput> output, int voiceCount)
    : mixer_(voiceCount), output_(std::move(output)), slots_(static_cast<size_t>(mixer_.voiceCount())) {
  if (!output_) output_ = std::make_unique<NullAudioOutput>();
}

AudioEngine::~AudioEngine() {
  // Uninstall goes first because its StopAll still locks the output.
  Uninstall();
  if (open_) output_->Close();
}

bool AudioEngine::Install(Engine& engine, std::string& error) {
  // Uninstall leaves the output open, so installing again skips this step.
  if (!open_) {
    if (!output_->Open(mixer_, error)) return false;
    open_ = true;
  }
  engine_ = &engine;
  engine.SetService<AudioEngine>(this);
  engine.AddSystem(this);
  return true;
}

void AudioEngine::Uninstall() {
  if (!engine_) return;
  StopAll();
  engine_->RemoveSystem(this);
  // Another AudioEngine may have taken over the service since; it must stay registered.
  if (engine_->Service<AudioEngine>() == this) engine_->SetService<AudioEngine>(nullptr);
  engine_ = nullptr;
}

AudioEngine* AudioEngine::Current() {
  Engine* e = Engine::Current();
  return e ? e->Service<AudioEngine>() : nullptr;
}

// For example, with both volumes 1, minDistance 2 and a source 8 away, gain is 2 / 8 = 0.25. At
// pan 0.6 the left ear gets 0.25 * 0.4 = 0.1 and the right keeps 0.25.
void AudioEngine::Gains(const AudioSource& source, const AudioListener* listener, float& left, float& right,
                        float& gain) {
  gain = std::max(0.0f, source.volume);
  float pan = 0;
  if (listener) {
    gain *= std::max(0.0f, listener->volume);
    if (source.spatial) {
      const Vec3 offset = source.transform().position() - listener->transform().position();
      const float d = glm::length(offset);
      const float minD = std::max(0.01f, source.minDistance);
      const float maxD = std::max(minD, source.maxDistance);
      gain *= minD / std::clamp(d, minD, maxD);
      // At almost zero distance there is no usable direction, and dividing by d could fail, so the
      // sound stays centred.
      if (d > 1e-4f) pan = std::clamp(glm::dot(offset / d, listener->transform().right()), -1.0f, 1.0f);
    }
  }
  // Balance rather than equal power: a centred sound keeps its full level in both ears.
  left = gain * std::min(1.0f, 1.0f - pan);
  right = gain * std::min(1.0f, 1.0f + pan);
}

VoiceId AudioEngine::Play(AudioSource& source) {
  const AudioClip* clip = source.clip.Get();
  if (!clip || clip->samples.empty()) return {};
  float left, right, gain;
  Gains(source, AudioListener::Current(), left, right, gain);
  VoiceId id;
  {
    OutputLock lock(*output_);
    id = mixer_.Start(*clip, source.pitch, source.loop, left, right);
  }
  // A start the mixer turns down is neither counted nor recorded.
  if (!id) return {};
  Slot& slot = slots_[id.index];
  slot.source = &source;
  slot.voice = id;
  slot.fresh = true;
  slot.record = -1;
  ++startedTotal_;
  if (auto it = started_.find(std::string_view(clip->id)); it != started_.end())
    ++it->second;
  else
    started_.emplace(clip->id, 1);
  if (output_->records()) {  // the record's strings would allocate: only for the recording back end
    PlayRecord r;
    r.clip = clip;
    r.clipId = clip->id;
    r.sourceObject = source.gameObject().name;
    r.position = source.transform().position();
    r.volume = source.volume;
    r.pitch = source.pitch;
    r.loop = source.loop;
    r.spatial = source.spatial;
    r.gain = gain;
    r.frame = Time::frameCount();
    slot.record = output_->Record(r);
  }
  return id;
}

void AudioEngine::Stop(VoiceId voice) {
  if (!voice) return;
  OutputLock lock(*output_);
  mixer_.Stop(voice);
}

bool AudioEngine::IsPlaying(VoiceId voice) const {
  if (!voice) return false;
  OutputLock lock(*output_);
  return mixer_.IsPlaying(voice);
}

void AudioEngine::StopAll() {
  OutputLock lock(*output_);
  mixer_.StopAll();
}

int AudioEngine::playingCount() const {
  OutputLock lock(*output_);
  return mixer_.activeCount();
}

void AudioEngine::Render(Scene&) {
  const AudioListener* listener = AudioListener::Current();
  {
    OutputLock lock(*output_);
    for (Slot& slot : slots_) {
      // The slot keeps its old id after a sound ends, so the mixer is asked whether it still
      // plays.
      if (!slot.voice || !mixer_.IsPlaying(slot.voice)) continue;
      AudioSource* source = slot.source.Get();
      if (!source) {
        mixer_.Stop(slot.voice);
        continue;
      }
      float left, right, gain;
      Gains(*source, listener, left, right, gain);
      mixer_.SetGains(slot.voice, left, right);
      mixer_.SetPitch(slot.voice, source->pitch);
      // Only the first Render after the start updates the record; later movement leaves it alone.
      if (slot.fresh) output_->UpdateRecord(slot.record, source->transform().position(), gain);
      slot.fresh = false;
    }
  }
  output_->Tick(mixer_, Time::unscaledDeltaTime());
}

}  // namespace horde
