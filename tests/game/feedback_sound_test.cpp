// The sound ring, the two stored switches, the footstep loop and the vibration cool-down.
#include <gtest/gtest.h>

#include "feedback/sound_and_vibration_manager.h"
#include "game_flow/stored_keys.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/asset_database.h"
#include "platform/core/scene.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "player/character_control.h"
#include "test_world.h"

namespace horde {
namespace {

// Checks sounds and vibrations against recorded calls, with no real device involved. The fixture
// installs a null audio output and simulated SDKs into the engine, and Start builds a scene with a
// character, a footstep source and the manager under test. Started sounds are read from plays()
// after a frame has run, while taps are counted at once. The stored settings are shared state: the
// constructor clears them, so a plain Start counts as a fresh install with both switches on.
std::unique_ptr<AudioClip> Clip(const char* id) {
  auto clip = std::make_unique<AudioClip>();
  clip->id = id;
  clip->samples.assign(44100, 0.25f);
  return clip;
}

struct SoundTest : ::testing::Test {
  test::TestWorld world;
  AudioEngine audio{std::make_unique<NullAudioOutput>(), 32};
  SimulatedSdks sdks;
  Template sourceTemplate;
  std::unique_ptr<AudioClip> shot = Clip("shot"), blood = Clip("blood"), inspect = Clip("inspect"),
                             steps = Clip("steps");
  SoundAndVibrationManager* sound = nullptr;
  AudioSource* footsteps = nullptr;
  GameObject* character = nullptr;

  SoundTest() {
    std::string error;
    // Not an ASSERT, because those return from the function and cannot be used in a constructor.
    EXPECT_TRUE(audio.Install(world.engine(), error)) << error;
    sdks.Install(world.engine());
    // Removes what earlier tests stored. It has to happen before Start, when the manager reads its
    // switches.
    Settings::DeleteAll();
    sourceTemplate.prototype = std::make_unique<GameObject>("Pooled Sound");
    sourceTemplate.prototype->AddComponent<AudioSource>();
  }
  // May be called more than once in a test. Each call builds a new scene and sets sound, footsteps
  // and character again, so copies of the old pointers must not be used afterwards.
  void Start(int poolSize = 20, float timeStep = 0.3f) {
    world.Start([&](Scene& s) {
      auto* player = s.CreateObject("Player")->AddComponent<CharacterControl>();
      character = s.CreateObject("Character", &player->gameObject());
      character->transform().SetPosition({2, 1.6f, 8});
      // This is the object whose position stands in for a sound placed at the origin.
      player->CharacterMain = character;
      GameObject* g = s.CreateObject("Sound");
      GameObject* loop = s.CreateObject("Footsteps", g);
      footsteps = loop->AddComponent<AudioSource>();
      footsteps->clip = steps.get();
      footsteps->loop = true;
      sound = g->AddComponent<SoundAndVibrationManager>();
      sound->AudioPrefab = &sourceTemplate;
      sound->PoolSize = poolSize;
      sound->BloodSound = blood.get();
      sound->InspectSound = inspect.get();
      sound->WalkingSound = footsteps;
      sound->VibrationTimeStep = timeStep;
    });
  }
  const std::vector<PlayRecord>& plays() { return audio.nullOutput()->plays(); }
  int taps() { return sdks.haptics().tapCount(); }
};

TEST_F(SoundTest, TheSwitchesAtStart) {
  const struct {
    const char* what;
    int storedSound, storedVibration, firstOpen;
    bool sound, vibration;
  } cases[] = {
      {"a fresh install turns both on", 0, 0, 0, true, true},
      {"a later start keeps both off", 0, 0, 1, false, false},
      {"a later start keeps sound off, vibration on", 0, 1, 1, false, true},
      {"a later start keeps sound on, vibration off", 1, 0, 1, true, false},
      {"any non-zero value reads as on", 7, -1, 1, true, true},
  };
  for (const auto& c : cases) {
    Settings::DeleteAll();
    // A zero in the table means that the key is left unset, so the first case starts with an empty
    // store.
    if (c.storedSound) Settings::SetInt(keys::kIsSoundOn, c.storedSound);
    if (c.storedVibration) Settings::SetInt(keys::kIsVibrationOn, c.storedVibration);
    if (c.firstOpen) Settings::SetInt(keys::kFirstOpen, c.firstOpen);
    Start();
    EXPECT_EQ(sound->GetSoundSetting(), c.sound) << c.what;
    EXPECT_EQ(sound->GetVibrationSetting(), c.vibration) << c.what;
    // The manager writes back what it read as a plain 0 or 1: the stored 7 and -1 both end up as
    // 1.
    EXPECT_EQ(Settings::GetInt(keys::kIsSoundOn), c.sound ? 1 : 0) << c.what;
    EXPECT_EQ(Settings::GetInt(keys::kIsVibrationOn), c.vibration ? 1 : 0) << c.what;
    EXPECT_EQ(Settings::GetInt(keys::kFirstOpen), 1) << c.what;
  }
}

TEST_F(SoundTest, SwitchesChangedInOneRunHoldInTheNext) {
  Start();
  // Both switches start on. One change turns sound off; two changes bring vibration back on.
  sound->ChangeSoundSetting();
  sound->ChangeVibrationSetting();
  sound->ChangeVibrationSetting();
  EXPECT_FALSE(sound->GetSoundSetting());
  EXPECT_TRUE(sound->GetVibrationSetting());
  // The settings are not cleared in between, and the first start has marked the game as opened, so
  // the stored values count and not the defaults of a fresh install.
  Start();  // a scene reload
  EXPECT_FALSE(sound->GetSoundSetting());
  EXPECT_TRUE(sound->GetVibrationSetting());
}

TEST_F(SoundTest, TheRingOfSourcesCutsTheOldestSoundWhenItRunsOut) {
  Start(3);
  ASSERT_EQ(sound->soundPoolSize(), 3u);
  // NextSource only looks at the front of the ring and does not advance it, so the tests can call
  // it freely between sounds.
  AudioSource* first = sound->NextSource();
  EXPECT_EQ(first->transform().parent(), &sound->transform());
  // Three sounds take each of the three sources once, which brings the first one back to the front
  // while it is still playing.
  for (int i = 0; i < 3; ++i) sound->PlayCustomSound(shot.get(), {float(i) + 1, 0, 0}, 1, 1);
  EXPECT_EQ(sound->NextSource(), first);
  EXPECT_TRUE(first->isPlaying());
  sound->PlayCustomSound(nullptr, {5, 0, 5}, 1, 1);
  EXPECT_EQ(sound->NextSource(), first) << "a missing clip is skipped without cutting a sound";
  EXPECT_EQ(first->clip.Get(), shot.get());
  sound->PlayCustomSound(blood.get(), {9, 0, 9}, 0.5f, 0.9f);
  EXPECT_EQ(first->clip.Get(), blood.get()) << "the fourth sound takes the source used longest ago";
  EXPECT_EQ(first->transform().position(), Vec3(9, 0, 9));
  world.Frames(1);
  // Five calls give four records, since the missing clip left none. The first source was started
  // twice before this frame, and both starts are recorded.
  ASSERT_EQ(plays().size(), 4u);
  EXPECT_EQ(plays()[3].clipId, "blood");
  EXPECT_EQ(plays()[3].position, Vec3(9, 0, 9));
  EXPECT_FLOAT_EQ(plays()[3].volume, 0.5f);
  EXPECT_FLOAT_EQ(plays()[3].pitch, 0.9f);
}

TEST_F(SoundTest, ASoundAtTheOriginPlaysAtThePlayersCharacter) {
  Start();
  sound->PlayCustomSound(shot.get(), Vec3(0.0f), 1, 1);
  sound->PlayCustomSound(shot.get(), Vec3(0, 0, 1e-4f), 1, 1);
  world.Frames(1);
  ASSERT_EQ(plays().size(), 2u);
  EXPECT_EQ(plays()[0].position, character->transform().position());
  EXPECT_EQ(plays()[1].position, Vec3(0, 0, 1e-4f)) << "only the zero vector stands for the character";
}

TEST_F(SoundTest, TheBloodAndInspectSoundsDrawTheirVolumeAndPitch) {
  Start();
  for (int i = 0; i < 30; ++i) {
    sound->PlayBloodSound({1, 0, 1}, 1.0f);
    sound->PlayInspectSound({1, 0, 1}, 0.8f);
  }
  world.Frames(1);
  // All 60 starts are recorded although the ring has 20 sources and most of the sounds were cut by
  // later ones.
  ASSERT_EQ(plays().size(), 60u);
  // The calls alternate, so even records are blood sounds and odd ones are inspect sounds.
  for (size_t i = 0; i < plays().size(); i += 2) {
    const PlayRecord& b = plays()[i];
    EXPECT_EQ(b.clipId, "blood");
    EXPECT_GE(b.volume, 0.3f) << "the volume argument is not used";
    EXPECT_LE(b.volume, 0.5f);
    EXPECT_GE(b.pitch, 0.8f);
    EXPECT_LE(b.pitch, 1.0f);
    const PlayRecord& s = plays()[i + 1];
    EXPECT_EQ(s.clipId, "inspect");
    // Here the volume argument is passed on unchanged and only the pitch is drawn.
    EXPECT_FLOAT_EQ(s.volume, 0.8f);
    EXPECT_GE(s.pitch, 0.9f);
    EXPECT_LE(s.pitch, 1.0f);
  }
}

TEST_F(SoundTest, WithSoundOffNothingPlaysAndNoSourceIsTaken) {
  // Marks the game as opened before, with no switches stored, so both are read as off.
  Settings::SetInt(keys::kFirstOpen, 1);
  Start();
  AudioSource* front = sound->NextSource();
  sound->PlayCustomSound(shot.get(), {1, 0, 0}, 1, 1);
  sound->PlayBloodSound({1, 0, 0}, 1);
  sound->PlayZombieDieSound({1, 0, 0}, 1);
  sound->PlayInspectSound({1, 0, 0}, 1);
  world.Frames(1);
  EXPECT_TRUE(plays().empty());
  EXPECT_EQ(sound->NextSource(), front);
  EXPECT_FALSE(front->clip) << "dropped before a source is touched";
}

TEST_F(SoundTest, TheFootstepLoopFollowsTheSwitchOnlyWhenAskedAgain) {
  Start();
  sound->PlayWalkingSound(true);
  EXPECT_TRUE(footsteps->isPlaying());
  sound->ChangeSoundSetting();
  EXPECT_TRUE(footsteps->isPlaying()) << "turning sound off leaves a playing loop alone";
  sound->PlayWalkingSound(true);
  EXPECT_FALSE(footsteps->isPlaying()) << "asked again with sound off, it stops";
  sound->ChangeSoundSetting();
  sound->PlayWalkingSound(true);
  EXPECT_TRUE(footsteps->isPlaying());
  sound->PlayWalkingSound(false);
  EXPECT_FALSE(footsteps->isPlaying());
}

TEST_F(SoundTest, AVibrationDuringTheCoolDownIsDroppedNotDelayed) {
  Start(20, 0.3f);
  sound->Vibrate();
  EXPECT_EQ(taps(), 1);
  world.Seconds(0.25);
  sound->Vibrate();
  EXPECT_EQ(taps(), 1);
  // Now 0.35 s have passed since the first tap, which is beyond the cool-down of 0.3 s.
  world.Seconds(0.1);
  EXPECT_EQ(taps(), 1) << "the dropped request does not come later";
  sound->Vibrate();
  EXPECT_EQ(taps(), 2);
}

TEST_F(SoundTest, AutomaticFireAtTenShotsASecondVibratesAboutThreeTimesASecond) {
  Start(20, 0.3f);
  for (int shotNo = 0; shotNo < 30; ++shotNo) {  // three seconds
    sound->Vibrate();
    // Six frames at 60 a second are 0.1 s, the gap between two shots.
    world.Frames(6);
  }
  // One tap, then the shots until 0.3 s have passed are dropped: a tap every third or fourth shot.
  EXPECT_GE(taps(), 8);
  // A tap every 0.3 s falls at 0, 0.3 and so on up to 2.7, which makes ten. A tap every 0.4 s,
  // when the third shot comes just too early, ends at 2.8 and makes eight.
  EXPECT_LE(taps(), 10);
}

TEST_F(SoundTest, SwitchingVibrationOffAndOnKeepsTheCoolDown) {
  Start(20, 0.3f);
  sound->Vibrate();
  sound->ChangeVibrationSetting();
  // Dropped because the switch is off. The third call below comes with the switch on again and is
  // dropped by the cool-down of the first.
  sound->Vibrate();
  sound->ChangeVibrationSetting();
  sound->Vibrate();
  EXPECT_EQ(taps(), 1);
  EXPECT_FALSE(sound->isVibrationReady());
  // Longer than the cool-down, so from here on the switch alone can hold back a tap.
  world.Seconds(0.35);
  sound->ChangeVibrationSetting();
  sound->Vibrate();
  EXPECT_EQ(taps(), 1) << "off drops the tap";
  EXPECT_TRUE(sound->isVibrationReady()) << "and does not start a cool-down";
}

}  // namespace
}  // namespace horde
