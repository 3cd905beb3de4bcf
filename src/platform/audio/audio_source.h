#pragma once
// Plays one clip at a time from its object. Asked to play while playing, it cuts the old sound and
// starts the new one. After Play the sound follows the object; volume and pitch changes apply to
// the sound already playing. Spatial sources fade with distance from the listener (full volume
// within minDistance, falling as minDistance / distance out to maxDistance, no further beyond) and
// pan by the listener's right. Hiding or disabling the source stops it.
#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/component.h"

namespace horde {

class AudioSource : public Component {
  HORDE_COMPONENT(AudioSource, Component)
 public:
  AssetRef<AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = true;
  float minDistance = 2.0f;
  float maxDistance = 60.0f;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  VoiceId voice_;
};

// Hears the sources; put one on the camera. Without a listener every sound plays at full volume,
// centred.
class AudioListener : public Component {
  HORDE_COMPONENT(AudioListener, Component)
 public:
  float volume = 1.0f;

  // The listener sounds are heard through (the most recently enabled one).
  static AudioListener* Current();
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace horde
