#pragma once
// Plays the game's one-shot sounds through a ring of pooled audio sources placed where each sound
// happens, the footstep loop on a source of its own, and light haptic taps at most one per
// VibrationTimeStep; keeps the player's sound and vibration switches in stored settings.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset_database.h"
#include "platform/core/component.h"

namespace horde {

class AudioSource;

class SoundAndVibrationManager : public Component {
  HORDE_COMPONENT(SoundAndVibrationManager, Component)
 public:
  // Published at creation, when the sound pool is built and the switches are read.
  static SoundAndVibrationManager* Instance;

  AssetRef<Template> AudioPrefab;  // one audio source; copied PoolSize times
  int PoolSize = 20;
  AssetRef<AudioClip> BloodSound;
  AssetRef<AudioClip> ZombieDieSound;
  AssetRef<AudioClip> InspectSound;
  Handle<AudioSource> WalkingSound;  // the footstep loop
  float VibrationTimeStep = 0.3f;    // least seconds of game time between two taps

  void OnCreate() override;
  void OnDestroy() override;

  // Plays Sound once at Pos; the zero vector means at the player's character. A missing clip or
  // sound switched off plays nothing.
  void PlayCustomSound(const AudioClip* Sound, const Vec3& Pos, float Volume, float pitch);
  // Volume random in [0.3, 0.5], pitch in [0.8, 1]; the volume argument is not used.
  void PlayBloodSound(const Vec3& Pos, float Volum = 0.0f);
  void PlayZombieDieSound(const Vec3& Pos, float Volum = 0.0f);
  // Pitch random in [0.9, 1].
  void PlayInspectSound(const Vec3& Pos, float Volum);
  // Starts the loop when IsOn and sound is on; otherwise stops it.
  void PlayWalkingSound(bool IsOn);
  void Vibrate();
  void ChangeSoundSetting();
  void ChangeVibrationSetting();
  bool GetSoundSetting() const { return IsSoundOn; }
  bool GetVibrationSetting() const { return IsVibrationOn; }
  // The player's volumes, 0..1, kept in stored settings. Effects scale every one-shot and the
  // footstep loop; music is for whatever plays the music to read.
  float EffectsVolume() const { return EffectsVolume_; }
  float MusicVolume() const { return MusicVolume_; }
  void SetEffectsVolume(float volume);
  void SetMusicVolume(float volume);

  // The pooled source the next sound takes, for tests and tools.
  AudioSource* NextSource() const;
  size_t soundPoolSize() const { return SoundPool.size(); }
  bool isVibrationReady() const { return IsVibrationReady; }

 private:
  void CreatePool();
  void GetSetting();
  void SaveSetting();
  void ReadVolumes();
  void ResetVibration();

  bool IsSoundOn = false;
  bool IsVibrationOn = false;
  bool IsVibrationReady = true;
  float EffectsVolume_ = 1.0f;
  float MusicVolume_ = 1.0f;
  float WalkingVolume_ = 1.0f;  // the loop's own volume, before the player's effects volume
  // The ring of pooled sources; SoundPool[head_] is the front, used next.
  std::vector<Handle<AudioSource>> SoundPool;
  size_t head_ = 0;
};

}  // namespace horde
