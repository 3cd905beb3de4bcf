// What the player hears between the shots in the shipped game: the level's music and ambience
// from the first frame, looping; zombies groaning from where they walk; a heartbeat at low
// health; all following the volumes and the sound switch. And the mixed output of the first
// twenty seconds of level 1 is never silent for long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "combat/enemy_behavior.h"
#include "economy/weapon_upgrade_ui.h"
#include "feedback/sound_and_vibration_manager.h"
#include "feedback/soundscape.h"
#include "game_flow/level_control.h"
#include "game_flow/level_mood.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "player/character_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

// The recording back end, but mixing every frame's worth of sound instead of only moving the
// voices on, and keeping the longest stretch of output frames that were exactly zero.
class MixingOutput : public NullAudioOutput {
 public:
  void Tick(Mixer& mixer, float unscaledSeconds) override {
    pending_ += static_cast<double>(unscaledSeconds) * mixer.outputRate();
    const int frames = static_cast<int>(std::floor(pending_));
    pending_ -= frames;
    if (frames <= 0) return;
    block_.resize(static_cast<size_t>(frames) * 2);
    mixer.Mix(block_.data(), frames);
    for (int f = 0; f < frames; ++f) {
      const bool silent = block_[f * 2] == 0.0f && block_[f * 2 + 1] == 0.0f;
      run_ = silent ? run_ + 1 : 0;
      longest_ = std::max(longest_, run_);
    }
    mixed_ += frames;
  }
  long long longestSilentFrames() const { return longest_; }
  long long mixedFrames() const { return mixed_; }

 private:
  std::vector<float> block_;
  double pending_ = 0;
  long long run_ = 0, longest_ = 0, mixed_ = 0;
};

class ShippedSoundscape : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }

  void SetUp() override {
    ResetShippedAssets();
    Settings::DeleteAll();  // a fresh install: sound on, volumes at their defaults
    std::string error;
    ASSERT_TRUE(audio.Install(world.engine(), error)) << error;
    sdks.Install(world.engine());
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
    world.Frames(1);
    ASSERT_NE(CharacterControl::Instance, nullptr);
    ASSERT_NE(SoundAndVibrationManager::Instance, nullptr);
    ASSERT_NE(Soundscape::Instance, nullptr);
  }

  Soundscape& scape() { return *Soundscape::Instance; }
  SoundAndVibrationManager& sounds() { return *SoundAndVibrationManager::Instance; }
  CharacterControl& player() { return *CharacterControl::Instance; }
  AudioSource& Music() { return *scape().Music; }
  AudioSource& Ambience() { return *scape().Ambience; }
  AudioSource& Heartbeat() { return *scape().Heartbeat; }
  long long Started(const std::string& clip) {
    auto it = audio.startedCounts().find(clip);
    return it == audio.startedCounts().end() ? 0 : it->second;
  }
  MixingOutput& mixing() { return *static_cast<MixingOutput*>(audio.nullOutput()); }
  void Tap() { input.Tap({360, 640}); }

  TestWorld world;
  AudioEngine audio{std::make_unique<MixingOutput>(), 32};
  SimulatedSdks sdks;
  JsonSceneSource source{ShippedAssetsDir()};
  ScriptedInputSession input{world.engine()};
};

TEST_F(ShippedSoundscape, EveryLevelNamesAMoodTheSoundscapeHasWithMusicAndAmbience) {
  ASSERT_NE(LevelControl::Instance, nullptr);
  ASSERT_FALSE(LevelControl::Instance->LevelList.empty());
  for (const auto& level : LevelControl::Instance->LevelList) {
    ASSERT_TRUE(level);
    const LevelMood* mood = level->GetComponent<LevelMood>();
    ASSERT_NE(mood, nullptr) << level->name << " names no mood";
    const auto it = std::find_if(scape().Moods.begin(), scape().Moods.end(),
                                 [&](const Soundscape::Mood& m) { return m.Name == mood->Mood; });
    ASSERT_NE(it, scape().Moods.end()) << level->name << ": unknown mood '" << mood->Mood << "'";
    EXPECT_TRUE(it->Music && it->Ambience) << mood->Mood;
  }
}

TEST_F(ShippedSoundscape, TheLevelsMusicAndAmbienceStartWithTheLevelAndLoopWithoutRestarting) {
  ASSERT_NE(scape().currentMood(), nullptr);
  EXPECT_EQ(scape().currentMood()->Name, LevelMood::Current()->Mood);
  ASSERT_TRUE(Music().isPlaying()) << "music from the start panel on";
  ASSERT_TRUE(Ambience().isPlaying());
  const AudioClip* music = Music().clip.Get();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music, scape().currentMood()->Music.Get());
  EXPECT_EQ(Ambience().clip.Get(), scape().currentMood()->Ambience.Get());
  EXPECT_EQ(Started(music->id), 1);

  // Past the end of the loop (and into the level): still the one voice, still playing.
  Tap();
  world.Seconds(music->length() + 1.5);
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_TRUE(Ambience().isPlaying());
  EXPECT_EQ(Started(music->id), 1) << "the loop runs on rather than starting again";
  EXPECT_EQ(Started(Ambience().clip->id), 1);
}

// What each source is set to as the volumes, the sound switch and the upgrade screen change; the
// levels are the data's source volumes times the player's settings.
TEST_F(ShippedSoundscape, MusicFollowsTheMusicVolumeAndAmbienceTheEffectsVolumeAndTheSwitchSilencesBoth) {
  const float musicAtFull = Music().volume, ambienceAtFull = Ambience().volume;
  ASSERT_GT(musicAtFull, 0.0f);
  ASSERT_GT(ambienceAtFull, 0.0f);
  struct Case {
    const char* name;
    float music, effects;
    bool upgrading;
  } cases[] = {
      {"both at full", 1.0f, 1.0f, false},       {"music lowered", 0.4f, 1.0f, false},
      {"music off", 0.0f, 0.8f, false},          {"effects lowered", 1.0f, 0.3f, false},
      {"upgrade screen open", 1.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    sounds().SetMusicVolume(c.music);
    sounds().SetEffectsVolume(c.effects);
    if (c.upgrading) WeaponUpgradeUI::Instance->ShowUpgrades();
    world.Frames(2);
    const float duck = c.upgrading ? scape().DuckedMusic : 1.0f;
    EXPECT_NEAR(Music().volume, musicAtFull * c.music * duck, 1e-5f) << c.name;
    EXPECT_NEAR(Ambience().volume, ambienceAtFull * c.effects, 1e-5f) << c.name;
    EXPECT_TRUE(Music().isPlaying()) << c.name;
    if (c.upgrading) WeaponUpgradeUI::Instance->TurnOffUpgrade();
    world.Frames(1);
  }

  // Off: nothing of it plays and the mix is silent; on again, it comes back.
  sounds().ChangeSoundSetting();
  ASSERT_FALSE(sounds().GetSoundSetting());
  world.Frames(2);
  EXPECT_FALSE(Music().isPlaying());
  EXPECT_FALSE(Ambience().isPlaying());
  std::vector<float> block(2048 * 2, 1.0f);
  audio.mixer().Mix(block.data(), 2048);
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float s) { return s == 0.0f; })) << "sound off is silent";
  sounds().ChangeSoundSetting();
  world.Frames(2);
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_TRUE(Ambience().isPlaying());
}

TEST_F(ShippedSoundscape, AZombieWalkingUpGroansFromWhereItIsAndTheGroanWalksWithIt) {
  Tap();
  // Wait for the first groan lent to a zombie.
  size_t lent = scape().GroanSources.size();
  ASSERT_TRUE(world.FramesUntil(
      [&] {
        for (size_t i = 0; i < scape().GroanSources.size(); ++i)
          if (scape().groanOwner(i) && scape().GroanSources[i]->isPlaying()) lent = i;
        return lent < scape().GroanSources.size();
      },
      60 * 30))
      << "no zombie groaned in 30 s";
  GameObject* zombie = scape().groanOwner(lent);
  AudioSource& groan = *scape().GroanSources[lent];
  ASSERT_NE(zombie->GetComponent<EnemyBehavior>(), nullptr);
  EXPECT_TRUE(groan.spatial);
  const Vec3 mouth(0, scape().GroanHeight, 0);

  // The play as recorded: a spatial groan clip at the zombie.
  const auto& plays = audio.nullOutput()->plays();
  const auto record = std::find_if(plays.rbegin(), plays.rend(),
                                   [&](const PlayRecord& r) { return r.sourceObject == groan.gameObject().name; });
  ASSERT_NE(record, plays.rend());
  EXPECT_NE(record->clipId.find("groan"), std::string::npos) << record->clipId;
  EXPECT_TRUE(record->spatial);
  EXPECT_LT(glm::distance(record->position, zombie->transform().position() + mouth), 0.5f);

  // The zombie moves on while it groans; the sound goes with it.
  const Vec3 startedAt = zombie->transform().position();
  world.Frames(20);
  ASSERT_TRUE(groan.isPlaying()) << "a groan lasts longer than a third of a second";
  ASSERT_EQ(scape().groanOwner(lent), zombie);
  EXPECT_LT(glm::distance(groan.transform().position(), zombie->transform().position() + mouth), 1e-3f);
  EXPECT_GT(glm::distance(zombie->transform().position(), startedAt), 0.05f) << "the zombie was walking up";
}

TEST_F(ShippedSoundscape, TheHeartbeatIsHeardBelowTheHealthThresholdOnly) {
  const float below = scape().HeartbeatBelow;
  ASSERT_GT(below, 0.0f);
  struct Case {
    const char* name;
    float health;
    bool heard;
  } cases[] = {
      {"full health", 1.0f, false}, {"just above", below + 0.02f, false}, {"just below", below - 0.02f, true},
      {"nearly dead", 0.05f, true}, {"healed again", 0.9f, false},
  };
  for (const Case& c : cases) {
    player().HP = c.health;
    world.Frames(2);
    EXPECT_EQ(Heartbeat().isPlaying(), c.heard) << c.name;
  }
  // A real blow takes the player under; a louder beat the lower the health.
  player().HP = 1.0f;
  world.Frames(1);
  player().CharacterGotHit(1.0f - below + 0.1f);
  world.Frames(2);
  ASSERT_TRUE(Heartbeat().isPlaying());
  const float faint = Heartbeat().volume;
  player().HP = 0.02f;
  world.Frames(2);
  EXPECT_GT(Heartbeat().volume, faint);
  // The switch silences it too.
  sounds().ChangeSoundSetting();
  world.Frames(2);
  EXPECT_FALSE(Heartbeat().isPlaying());
}

// The first twenty seconds of level 1: tap to start, run to the first stage, zombies come. Before
// the soundscape the mix fell exactly silent for seconds at a time; now something is always heard.
// The figure without the soundscape (the same run with it switched off) is printed beside it, and
// the game itself plays the same either way.
TEST_F(ShippedSoundscape, TheFirstTwentySecondsOfLevelOneAreNeverSilentForLong) {
  const long long mixedBefore = mixing().mixedFrames();
  Random::Seed(5);
  Tap();
  world.Seconds(20.0);
  // Where the game stands after it, and the next number of its random sequence: the soundscape
  // draws on a generator of its own, so the run without it must come out the same.
  const Vec3 playerWith = player().CharacterMain->transform().position();
  const float healthWith = player().HP;
  const uint32_t nextWith = Random::NextU32();
  EXPECT_GE(mixing().mixedFrames() - mixedBefore, 19 * audio.mixer().outputRate());
  const double with = static_cast<double>(mixing().longestSilentFrames()) / audio.mixer().outputRate();

  // Again from a fresh load, with the soundscape switched off.
  audio.Uninstall();
  AudioEngine plain{std::make_unique<MixingOutput>(), 32};
  std::string error;
  ASSERT_TRUE(plain.Install(world.engine(), error)) << error;
  ResetShippedAssets();
  Settings::DeleteAll();
  JsonSceneSource again{ShippedAssetsDir()};
  ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, again));
  world.Frames(1);
  ASSERT_NE(Soundscape::Instance, nullptr);
  Soundscape::Instance->gameObject().SetActive(false);
  const long long plainBefore = static_cast<MixingOutput*>(plain.nullOutput())->mixedFrames();
  Random::Seed(5);
  Tap();
  world.Seconds(20.0);
  EXPECT_EQ(player().CharacterMain->transform().position(), playerWith);
  EXPECT_EQ(player().HP, healthWith);
  EXPECT_EQ(Random::NextU32(), nextWith) << "the soundscape moved the game's random sequence on";
  const auto& out = *static_cast<MixingOutput*>(plain.nullOutput());
  EXPECT_GE(out.mixedFrames() - plainBefore, 19 * plain.mixer().outputRate());
  const double without = static_cast<double>(out.longestSilentFrames()) / plain.mixer().outputRate();
  plain.Uninstall();
  std::printf(
      "longest run of exactly silent output over the first 20 s of level 1: %.3f s without the soundscape, %.3f s with "
      "it\n",
      without, with);
  EXPECT_LT(with, 0.25) << "silent for " << with << " s at a stretch";
}

}  // namespace
}  // namespace horde::test
