/*
 * Plays one-shot sounds from a ring of audio sources, runs the footstep loop and limits how often
 * the device taps. The blood, death and inspect calls pick a clip, volume and pitch and end in
 * PlayCustomSound, which takes the source at head_, places it and starts it. Creation builds the
 * ring, then loads the switches and volumes from storage; later changes are written back at once.
 * The cached effects volume scales one-shots as they start and the footstep loop whenever volumes
 * are read.
 */
#include "feedback/sound_and_vibration_manager.h"

#include "game_flow/save_manager.h"
#include "game_flow/stored_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/sdk/haptics.h"
#include "platform/storage/settings.h"
#include "player/character_control.h"
#include "services/run_stats.h"

namespace horde {

SoundAndVibrationManager* SoundAndVibrationManager::Instance = nullptr;

HORDE_DEFINE_COMPONENT(SoundAndVibrationManager)
void SoundAndVibrationManager::Describe(TypeBuilder<SoundAndVibrationManager>& b) {
  b.Field("AudioPrefab", &SoundAndVibrationManager::AudioPrefab)
      .Field("PoolSize", &SoundAndVibrationManager::PoolSize, {.min = 1})
      .Field("BloodSound", &SoundAndVibrationManager::BloodSound)
      .Field("ZombieDieSound", &SoundAndVibrationManager::ZombieDieSound)
      .Field("InspectSound", &SoundAndVibrationManager::InspectSound)
      .Field("WalkingSound", &SoundAndVibrationManager::WalkingSound)
      .Field("VibrationTimeStep", &SoundAndVibrationManager::VibrationTimeStep, {.min = 0})
      .Op("ResetVibration", &SoundAndVibrationManager::ResetVibration);
}

void SoundAndVibrationManager::OnCreate() {
  Instance = this;
  CreatePool();
  GetSetting();
  IsVibrationReady = true;
  // The loop's own level has to be captured before ReadVolumes, which overwrites loop->volume with
  // the scaled value.
  if (AudioSource* loop = WalkingSound.Get()) WalkingVolume_ = loop->volume;
  ReadVolumes();
}

void SoundAndVibrationManager::ReadVolumes() {
  EffectsVolume_ = SaveManager::GetNumberSetting(settings::kEffectsVolume);
  MusicVolume_ = SaveManager::GetNumberSetting(settings::kMusicVolume);
  // Scaled from the captured level, not from the current volume, so repeated changes don't
  // compound: a loop at 0.4 with effects at 0.5 plays at 0.2, and returns to 0.4 when effects go
  // back to 1.
  if (AudioSource* loop = WalkingSound.Get()) loop->volume = WalkingVolume_ * EffectsVolume_;
}

void SoundAndVibrationManager::SetEffectsVolume(float volume) {
  SaveManager::SaveNumberSetting(settings::kEffectsVolume, volume);
  ReadVolumes();
}

void SoundAndVibrationManager::SetMusicVolume(float volume) {
  SaveManager::SaveNumberSetting(settings::kMusicVolume, volume);
  ReadVolumes();
}

void SoundAndVibrationManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SoundAndVibrationManager::CreatePool() {
  SoundPool.clear();
  head_ = 0;
  if (!AudioPrefab || !AudioPrefab->prototype) {
    Log::Error("SoundAndVibrationManager: no AudioPrefab; one-shot sounds are silent");
    return;
  }
  // The clamp matters because a negative int cast to size_t would ask for an enormous reservation.
  SoundPool.reserve(static_cast<size_t>(std::max(PoolSize, 0)));
  for (int i = 0; i < PoolSize; ++i) {
    GameObject* copy = scene().Instantiate(*AudioPrefab->prototype, &gameObject());
    copy->transform().SetLocalPosition(Vec3(0.0f));
    auto* source = copy->GetComponentInChildren<AudioSource>(true);
    // One copy without a source empties the whole ring, and an empty ring makes PlayCustomSound
    // return early.
    if (!source) {
      Log::Error("SoundAndVibrationManager: the AudioPrefab has no AudioSource");
      SoundPool.clear();
      return;
    }
    SoundPool.emplace_back(source);
  }
}

void SoundAndVibrationManager::GetSetting() {
  IsSoundOn = Settings::GetInt(keys::kIsSoundOn) != 0;
  IsVibrationOn = Settings::GetInt(keys::kIsVibrationOn) != 0;
  // The marker is stored as 1 so the flip happens on one launch only; repeating it would undo the
  // player's own choice.
  if (Settings::GetInt(keys::kFirstOpen) == 0) {
    // A fresh install: both switches start on.
    Settings::SetInt(keys::kFirstOpen, 1);
    IsSoundOn = !IsSoundOn;
    SaveSetting();
    IsVibrationOn = !IsVibrationOn;
    SaveSetting();
  }
  SaveSetting();
}

void SoundAndVibrationManager::SaveSetting() {
  Settings::SetInt(keys::kIsSoundOn, IsSoundOn ? 1 : 0);
  Settings::SetInt(keys::kIsVibrationOn, IsVibrationOn ? 1 : 0);
}

AudioSource* SoundAndVibrationManager::NextSource() const {
  return SoundPool.empty() ? nullptr : SoundPool[head_].Get();
}

void SoundAndVibrationManager::PlayCustomSound(const AudioClip* Sound, const Vec3& Pos, float Volume, float pitch) {
  // A missing clip is skipped without cutting the oldest sound.
  if (!IsSoundOn || !Sound || SoundPool.empty()) return;
  AudioSource* source = SoundPool[head_].Get();
  // The front moves on before the null check, so a source that has gone costs one sound instead of
  // blocking the ring. With 20 sources, 19 wraps to 0. A source still playing is reused, which
  // cuts off the sound started longest ago.
  head_ = (head_ + 1) % SoundPool.size();
  if (!source) return;
  Vec3 at = Pos;
  // Compares squared length, so a position within about 0.00001 of the origin counts as the zero
  // vector. Without a character the sound stays at the origin.
  if (glm::dot(at, at) < 1e-10f && CharacterControl::Instance && CharacterControl::Instance->CharacterMain)
    at = CharacterControl::Instance->CharacterMain->transform().position();
  // Placed before it starts so the first samples already come from the right side.
  source->transform().SetPosition(at);
  source->clip = Sound;
  source->volume = Volume * EffectsVolume_;
  source->pitch = pitch;
  source->Play();
}

void SoundAndVibrationManager::PlayBloodSound(const Vec3& Pos, float) {
  if (!IsSoundOn) return;
  // Drawn in its own statement so volume comes before pitch in the random sequence; C++ leaves the
  // order of argument evaluation open.
  const float volume = Random::Range(0.3f, 0.5f);
  PlayCustomSound(BloodSound.Get(), Pos, volume, Random::Range(0.8f, 1.0f));
}

void SoundAndVibrationManager::PlayZombieDieSound(const Vec3& Pos, float) {
  if (!IsSoundOn) return;
  const float volume = Random::Range(0.3f, 0.5f);
  PlayCustomSound(ZombieDieSound.Get(), Pos, volume, Random::Range(0.8f, 1.0f));
}

void SoundAndVibrationManager::PlayInspectSound(const Vec3& Pos, float Volum) {
  if (!IsSoundOn) return;
  PlayCustomSound(InspectSound.Get(), Pos, Volum, Random::Range(0.9f, 1.0f));
}

void SoundAndVibrationManager::PlayWalkingSound(bool IsOn) {
  AudioSource* loop = WalkingSound.Get();
  if (!loop) return;
  if (IsSoundOn && IsOn) {
    // Lets callers repeat the request while walking without restarting the loop from its
    // beginning.
    if (!loop->isPlaying()) loop->Play();
  } else {
    loop->Stop();
  }
}

void SoundAndVibrationManager::Vibrate() {
  if (!IsVibrationOn || !IsVibrationReady) return;
  // Closed before the tap, so further calls are dropped until ResetVibration opens it again.
  IsVibrationReady = false;
  if (Engine* engine = Engine::Current())
    if (Haptics* haptics = engine->Service<Haptics>()) haptics->PlayLightImpact();
  RunStats::Vibrated();
  // Finds the method by the name given to Op in Describe; the two strings must stay the same or
  // the gate would not reopen.
  Invoke("ResetVibration", VibrationTimeStep);
}

void SoundAndVibrationManager::ResetVibration() {
  IsVibrationReady = true;
}

void SoundAndVibrationManager::ChangeSoundSetting() {
  IsSoundOn = !IsSoundOn;
  SaveSetting();
}

void SoundAndVibrationManager::ChangeVibrationSetting() {
  IsVibrationOn = !IsVibrationOn;
  SaveSetting();
}

}  // namespace horde
