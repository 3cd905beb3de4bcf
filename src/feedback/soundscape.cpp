/*
 * Drives the continuous sounds of a level once per frame: music, ambience, zombie groans and the
 * heartbeat. OnUpdate first checks the sound switch on SoundAndVibrationManager, then passes that
 * manager's volumes to the three update steps. Music and ambience are chosen anew each frame from
 * the current LevelMood, and KeepLooping turns that repeated request into a start or clip change
 * only when needed. Groans keep a waiting list of zombies, timed on clock_, and a table of which
 * source is lent to which zombie. OnCreate must run first, since it records the sources' full
 * levels and sizes that table.
 */
#include "feedback/soundscape.h"

#include <algorithm>
#include <vector>

#include "combat/enemy_behavior.h"
#include "economy/weapon_upgrade_ui.h"
#include "feedback/sound_and_vibration_manager.h"
#include "game_flow/level_mood.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/sdk/ad_network.h"
#include "player/character_control.h"

namespace horde {

Soundscape* Soundscape::Instance = nullptr;

HORDE_DEFINE_STRUCT(Soundscape::Mood)
void Soundscape::Mood::Describe(TypeBuilder<Mood>& b) {
  b.Field("Name", &Mood::Name).Field("Music", &Mood::Music).Field("Ambience", &Mood::Ambience);
}

HORDE_DEFINE_COMPONENT(Soundscape)
void Soundscape::Describe(TypeBuilder<Soundscape>& b) {
  b.Field("Moods", &Soundscape::Moods)
      .Field("Music", &Soundscape::Music)
      .Field("Ambience", &Soundscape::Ambience)
      .Field("Heartbeat", &Soundscape::Heartbeat)
      .Field("GroanSources", &Soundscape::GroanSources)
      .Field("GroanClips", &Soundscape::GroanClips)
      .Field("GroanEveryMin", &Soundscape::GroanEveryMin, {0.1, {}})
      .Field("GroanEveryMax", &Soundscape::GroanEveryMax, {0.1, {}})
      .Field("FirstGroanMax", &Soundscape::FirstGroanMax, {0.0, {}})
      .Field("GroanRange", &Soundscape::GroanRange, {0.0, {}})
      .Field("GroanHeight", &Soundscape::GroanHeight)
      .Field("HeartbeatBelow", &Soundscape::HeartbeatBelow, {0.0, 1.0})
      .Field("DuckedMusic", &Soundscape::DuckedMusic, {0.0, 1.0})
      .Field("Seed", &Soundscape::Seed);
}

void Soundscape::CheckFields(FieldCheck& check) const {
  if (GroanEveryMax < GroanEveryMin) check.Fail("GroanEveryMax", "must not be below GroanEveryMin");
  // Compares each mood with those before it, so a clash is reported at the later index: names A,
  // B, A fail at 2.
  for (size_t i = 0; i < Moods.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (Moods[i].Name == Moods[j].Name)
        check.Fail("Moods", i, "has the name '" + Moods[i].Name + "' of an earlier mood");
  if (!check.placed()) return;
  // A level naming a mood nobody has would play in silence: say which level and which name.
  std::vector<LevelMood*> levels;
  scene().FindObjectsOfType(levels, true);
  for (const LevelMood* level : levels) {
    const bool known = std::any_of(Moods.begin(), Moods.end(), [&](const Mood& m) { return m.Name == level->Mood; });
    if (!known)
      check.Fail("Moods", "has no mood called '" + level->Mood + "', which '" + level->gameObject().Path() +
                              "' names (that level would play without music or ambience)");
  }
}

void Soundscape::OnCreate() {
  Instance = this;
  // The game's seed is read, never drawn from: the game's own sequence stays as it was.
  random_ = static_cast<uint32_t>(Seed) * 2654435761u ^ static_cast<uint32_t>(Random::CurrentSeed());
  // Zero would trap the generator: shifting and xoring zero gives zero again, and every draw would
  // return its lower bound.
  if (random_ == 0) random_ = 0x9e3779b9u;
  // Each source's volume in the data is its level at full volume.
  if (AudioSource* s = Music.Get()) musicLevel_ = s->volume;
  if (AudioSource* s = Ambience.Get()) ambienceLevel_ = s->volume;
  if (AudioSource* s = Heartbeat.Get()) heartbeatLevel_ = s->volume;
  // The first source's volume stands for all groan sources, since UpdateGroans overwrites the
  // volume of whichever one it uses.
  if (!GroanSources.empty())
    if (AudioSource* s = GroanSources.front().Get()) groanLevel_ = s->volume;
  // Shares its indices with GroanSources, so the two must keep the same length; UpdateGroans
  // indexes both with one counter.
  lentTo_.assign(GroanSources.size(), {});
  listening_.reserve(64);
}

void Soundscape::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// A xorshift step followed by scaling. The top 24 bits fit a float exactly, and dividing by 2^24
// gives a fraction from 0 to just under 1. A state of 0x80000000 after the shifts gives 0.5, so a
// range of 0.2 to 2.5 yields 1.35.
float Soundscape::NextRandom(float a, float b) {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  return a + (b - a) * static_cast<float>(random_ >> 8) / 16777216.0f;
}

void Soundscape::StopAll() {
  for (AudioSource* s : {Music.Get(), Ambience.Get(), Heartbeat.Get()})
    if (s) s->Stop();
  for (auto& h : GroanSources)
    if (AudioSource* s = h.Get()) s->Stop();
}

void Soundscape::OnUpdate() {
  const SoundAndVibrationManager* sounds = SoundAndVibrationManager::Instance;
  // Repeated every frame while sound is off, so a loop started elsewhere is silenced too. Clearing
  // mood_ makes currentMood report that nothing plays.
  if (!sounds || !sounds->GetSoundSetting()) {
    StopAll();
    mood_ = nullptr;
    return;
  }
  // Advances only while sound is on, so groan waits freeze with the switch off instead of all
  // falling due when it comes back.
  clock_ += Time::deltaTime();
  UpdateMusic(sounds->MusicVolume(), sounds->EffectsVolume());
  UpdateGroans(sounds->EffectsVolume());
  UpdateHeartbeat(sounds->EffectsVolume());
}

// Starts `clip` looping on `source` unless it already is, at `volume`.
static void KeepLooping(AudioSource* source, const AudioClip* clip, float volume) {
  if (!source) return;
  if (!clip) {
    source->Stop();
    return;
  }
  // Written on every call, so ducking and volume changes reach a loop that is already playing
  // without restarting it.
  source->volume = volume;
  // Only a different clip stops the source. The isPlaying test below then starts the new clip, and
  // likewise resumes a loop that StopAll had stopped.
  if (source->clip.Get() != clip) {
    source->Stop();
    source->clip = clip;
  }
  source->loop = true;
  if (!source->isPlaying()) source->Play();
}

void Soundscape::UpdateMusic(float musicVolume, float effectsVolume) {
  const LevelMood* level = LevelMood::Current();
  const Mood* mood = nullptr;
  if (level) {
    for (const Mood& m : Moods)
      if (m.Name == level->Mood) mood = &m;
    // This runs every frame, so the level is remembered to keep the same error from filling the
    // log.
    if (!mood && reportedMood_ != level) {
      Log::Error(level->gameObject().name + ": LevelMood names the mood '" + level->Mood +
                 "', which the Soundscape does not have; the level plays without music or ambience");
      reportedMood_ = level;
    }
  }
  mood_ = mood;
  bool ducked = WeaponUpgradeUI::Instance && WeaponUpgradeUI::Instance->IsUpgradingOn;
  if (Engine* engine = Engine::Current())
    if (const AdNetwork* ads = engine->Service<AdNetwork>()) {
      std::string_view label;
      float left = 0;
      ducked = ducked || ads->ShownScreen(label, left);
    }
  // Ducking touches the music alone; ambience keeps its level. A source at 0.8 with music volume
  // 0.5 plays at 0.4, and at 0.14 while ducked to 0.35.
  const float music = musicLevel_ * musicVolume * (ducked ? DuckedMusic : 1.0f);
  KeepLooping(Music.Get(), mood ? mood->Music.Get() : nullptr, music);
  KeepLooping(Ambience.Get(), mood ? mood->Ambience.Get() : nullptr, ambienceLevel_ * effectsVolume);
}

void Soundscape::UpdateGroans(float effectsVolume) {
  const CharacterControl* player = CharacterControl::Instance;
  const std::vector<Handle<GameObject>>* enemies = player ? player->GetEnemies() : nullptr;
  const Vec3 from = player && player->CharacterMain ? player->CharacterMain->transform().position() : Vec3(0.0f);

  // Mark and sweep: all marks are cleared, the loop sets them again for living, active zombies in
  // range, and the erase below drops the rest. With no player, or a dead one, nothing is marked
  // and the list empties.
  for (Listening& l : listening_) l.seen = false;
  if (enemies && !player->GetIsDeadStatus()) {
    for (const Handle<GameObject>& h : *enemies) {
      GameObject* enemy = h.Get();
      if (!enemy || !enemy->activeInHierarchy()) continue;
      const EnemyBehavior* behaviour = enemy->GetComponent<EnemyBehavior>();
      if (!behaviour || behaviour->IsDead) continue;
      if (glm::distance(enemy->transform().position(), from) > GroanRange) continue;
      auto it = std::find_if(listening_.begin(), listening_.end(),
                             [&](const Listening& l) { return l.enemy.Get() == enemy; });
      // A newcomer only gets a due time this frame. At clock 10 and FirstGroanMax 2.5 it falls
      // between 10.2 and 12.5, which keeps zombies that appear together from groaning in unison.
      // It is added already marked, so the sweep keeps it.
      if (it == listening_.end()) {
        listening_.push_back(
            {Handle<GameObject>(enemy), clock_ + NextRandom(0.2f, std::max(0.2f, FirstGroanMax)), true});
        continue;
      }
      it->seen = true;
      if (clock_ < it->due) continue;
      // A free source, or the zombie waits a moment for one.
      size_t free = GroanSources.size();
      for (size_t i = 0; i < GroanSources.size(); ++i) {
        const AudioSource* s = GroanSources[i].Get();
        if (s && !s->isPlaying()) {
          free = i;
          break;
        }
      }
      // The retry is put off by 0.3 to 1 second, so waiting zombies don't search the sources every
      // frame. Testing for empty clips here also keeps the size() - 1 below from wrapping around.
      if (free == GroanSources.size() || GroanClips.empty()) {
        it->due = clock_ + NextRandom(0.3f, 1.0f);
        continue;
      }
      AudioSource* source = GroanSources[free].Get();
      // Truncation picks the index: with 3 clips a draw of 1.5 gives clip 1. The min caps it at
      // the last clip.
      const size_t pick =
          std::min(GroanClips.size() - 1, static_cast<size_t>(NextRandom(0.0f, static_cast<float>(GroanClips.size()))));
      source->clip = GroanClips[pick].Get();
      source->loop = false;
      source->volume = groanLevel_ * effectsVolume * NextRandom(0.7f, 1.0f);
      source->pitch = NextRandom(0.85f, 1.1f);
      // Placed before it starts so the first samples already come from the zombie.
      source->transform().SetPosition(enemy->transform().position() + Vec3(0, GroanHeight, 0));
      source->Play();
      // Remembered so the loop at the end can move the source along with this zombie.
      lentTo_[free] = enemy;
      it->due = clock_ + NextRandom(GroanEveryMin, std::max(GroanEveryMin, GroanEveryMax));
    }
  }
  // Zombies gone from the stage (dead, hidden, out of range) are forgotten; heard again they
  // start a fresh wait.
  listening_.erase(std::remove_if(listening_.begin(), listening_.end(), [](const Listening& l) { return !l.seen; }),
                   listening_.end());

  // A groan walks with its zombie; a dead zombie's last groan stays where it fell.
  for (size_t i = 0; i < GroanSources.size(); ++i) {
    AudioSource* source = GroanSources[i].Get();
    GameObject* enemy = lentTo_[i].Get();
    // A finished groan gives up its zombie, so groanOwner returns null for that source.
    if (!source || !source->isPlaying()) {
      lentTo_[i] = {};
      continue;
    }
    if (enemy && enemy->activeInHierarchy())
      source->transform().SetPosition(enemy->transform().position() + Vec3(0, GroanHeight, 0));
  }
}

void Soundscape::UpdateHeartbeat(float effectsVolume) {
  AudioSource* heart = Heartbeat.Get();
  if (!heart) return;
  const CharacterControl* player = CharacterControl::Instance;
  // HP is compared as a fraction of full health, and exactly HeartbeatBelow is still silent.
  const bool low = player && !player->GetIsDeadStatus() && player->HP < HeartbeatBelow;
  if (!low) {
    heart->Stop();
    return;
  }
  // Louder the lower the health.
  const float closeness = HeartbeatBelow > 0 ? 1.0f - player->HP / HeartbeatBelow : 1.0f;
  // Volume runs from 0.7 of the full level at the threshold to 1.0 at zero health. With
  // HeartbeatBelow 0.3 and HP 0.15, closeness is 0.5 and the factor 0.85. Passing the source's own
  // clip means the beat is never swapped, only started or made louder or softer.
  KeepLooping(heart, heart->clip.Get(), heartbeatLevel_ * effectsVolume * (0.7f + 0.3f * closeness));
}

}  // namespace horde
