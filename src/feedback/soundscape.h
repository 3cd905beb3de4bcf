#pragma once
// What the player hears between the shots: the level's music loop and ambience (picked by the
// level's mood), zombies groaning from where they stand as they come, and a heartbeat while the
// player's health is low. Everything here obeys the sound switch; the music follows the music
// volume (and drops while the upgrade screen or an ad is up), the rest the effects volume.
//
// Groans are timed by a generator of the soundscape's own, so hearing them never moves the game's
// random sequence on: a run plays the same with or without them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset_database.h"
#include "platform/core/component.h"

namespace horde {

class AudioSource;
class LevelMood;

class Soundscape : public Component {
  HORDE_COMPONENT(Soundscape, Component)
 public:
  struct Mood {
    HORDE_STRUCT(Mood)
   public:
    std::string Name;  // what a level's LevelMood names
    AssetRef<AudioClip> Music;
    AssetRef<AudioClip> Ambience;
  };

  static Soundscape* Instance;

  std::vector<Mood> Moods;
  Handle<AudioSource> Music;      // looping, not spatial; its volume is the music's level at full
  Handle<AudioSource> Ambience;   // looping, not spatial
  Handle<AudioSource> Heartbeat;  // looping, not spatial
  // Spatial sources lent to groaning zombies; one zombie groans on each at a time.
  std::vector<Handle<AudioSource>> GroanSources;
  std::vector<AssetRef<AudioClip>> GroanClips;
  float GroanEveryMin = 3.5f;  // seconds of game time between two groans of one zombie
  float GroanEveryMax = 8.0f;
  float FirstGroanMax = 2.5f;   // a zombie's first groan comes within this long of its showing up
  float GroanRange = 35.0f;     // zombies farther from the player keep quiet
  float GroanHeight = 1.5f;     // above the zombie's feet: the sound comes from its mouth
  float HeartbeatBelow = 0.3f;  // health fraction under which the heart is heard
  float DuckedMusic = 0.35f;    // the music's share while the upgrade screen or an ad is up
  int Seed = 17;

  void CheckFields(FieldCheck& check) const override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

  // The mood being played, null when none; the zombie a groan source is lent to.
  const Mood* currentMood() const { return mood_; }
  GameObject* groanOwner(size_t source) const { return source < lentTo_.size() ? lentTo_[source].Get() : nullptr; }

 private:
  struct Listening {
    Handle<GameObject> enemy;
    float due = 0;  // game time of its next groan
    bool seen = false;
  };
  float NextRandom(float a, float b);
  void StopAll();
  void UpdateMusic(float musicVolume, float effectsVolume);
  void UpdateGroans(float effectsVolume);
  void UpdateHeartbeat(float effectsVolume);

  uint32_t random_ = 1;
  float clock_ = 0;
  const Mood* mood_ = nullptr;
  const LevelMood* reportedMood_ = nullptr;  // an unknown mood name is reported once
  float musicLevel_ = 1, ambienceLevel_ = 1, heartbeatLevel_ = 1, groanLevel_ = 1;
  std::vector<Listening> listening_;
  std::vector<Handle<GameObject>> lentTo_;  // per groan source
};

}  // namespace horde
