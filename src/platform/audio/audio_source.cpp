/*
 * Starts and stops an object's sound through the current AudioEngine and tracks which listener
 * hears it. A source keeps just the id of its latest voice and passes it to the engine to stop or
 * query it. Enabled listeners sit in one shared list, in the order they were enabled.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_engine.h"

namespace horde {

HORDE_DEFINE_COMPONENT(AudioSource)
void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
  b.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume, {0.0, {}})
      .Field("pitch", &AudioSource::pitch, {0.0, {}})
      .Field("loop", &AudioSource::loop)
      .Field("spatial", &AudioSource::spatial)
      .Field("minDistance", &AudioSource::minDistance, {0.0, {}})
      .Field("maxDistance", &AudioSource::maxDistance, {0.0, {}})
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
  AudioEngine* audio = AudioEngine::Current();
  if (!audio) return;
  audio->Stop(voice_);  // one sound per source: the new one cuts the old
  // A disabled or inactive source still cuts its old sound, but ends up with an empty id.
  voice_ = isActiveAndEnabled() ? audio->Play(*this) : VoiceId{};
}

void AudioSource::Stop() {
  if (AudioEngine* audio = AudioEngine::Current()) audio->Stop(voice_);
  voice_ = {};
}

bool AudioSource::isPlaying() const {
  const AudioEngine* audio = AudioEngine::Current();
  return audio && audio->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

namespace {
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}
}  // namespace

HORDE_DEFINE_COMPONENT(AudioListener)
void AudioListener::Describe(TypeBuilder<AudioListener>& b) {
  b.Field("volume", &AudioListener::volume, {0.0, {}});
}

// Null when no listener is enabled; AudioEngine::Gains then skips distance and pan.
AudioListener* AudioListener::Current() {
  return Listeners().empty() ? nullptr : Listeners().back();
}

void AudioListener::OnEnable() {
  Listeners().push_back(this);
}

void AudioListener::OnDisable() {
  auto& l = Listeners();
  for (auto it = l.begin(); it != l.end(); ++it)
    if (*it == this) {
      // Erasing keeps the order of the rest: with A then B enabled, disabling B makes A current
      // again.
      l.erase(it);
      break;
    }
}

}  // namespace horde
