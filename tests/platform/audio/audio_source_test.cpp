/*
 * Plays clips on an AudioSource in a small test world and reads back what the engine did through a
 * null output, so no sound device is needed. The fixture installs the engine, then builds a scene
 * with a listener and one source; a test sets up the source, calls Play, runs frames and looks at
 * the recorded plays or the playing state. A record takes its position when the starting frame
 * ends, so a frame must run before it is read. The gain test stands apart and calls the engine's
 * calculation directly.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {
namespace {

// A clip of `seconds` of a constant level, made without a recipe.
std::unique_ptr<AudioClip> FlatClip(const char* id, float seconds, float level = 0.5f) {
  auto clip = std::make_unique<AudioClip>();
  clip->id = id;
  clip->sampleRate = 44100;
  clip->samples.assign(static_cast<size_t>(seconds * 44100), level);
  return clip;
}

struct AudioSourceTest : ::testing::Test {
  test::TestWorld world;
  AudioEngine audio{std::make_unique<NullAudioOutput>(), 8};
  // The clips belong to the fixture, since the source is given plain pointers. Their lengths
  // differ, 0.25 s and 1 s, so elapsed time tells which of them is still sounding.
  std::unique_ptr<AudioClip> shot = FlatClip("shot", 0.25f);
  std::unique_ptr<AudioClip> groan = FlatClip("groan", 1.0f);
  AudioSource* source = nullptr;
  AudioListener* listener = nullptr;

  AudioSourceTest() {
    std::string error;
    EXPECT_TRUE(audio.Install(world.engine(), error)) << error;
    world.Start([&](Scene& s) {
      GameObject* cam = s.CreateObject("Camera");
      listener = cam->AddComponent<AudioListener>();
      GameObject* g = s.CreateObject("Pooled Sound");
      source = g->AddComponent<AudioSource>();
    });
  }
  const std::vector<PlayRecord>& plays() { return audio.nullOutput()->plays(); }
};

TEST_F(AudioSourceTest, TheRecordShowsClipPlaceVolumeAndPitchAtTheEndOfTheStartingFrame) {
  // As the sound pool does it: set up, play, then move the object to where the sound happens.
  source->clip = groan.get();
  source->volume = 0.4f;
  source->pitch = 0.85f;
  source->Play();
  source->transform().SetPosition({3, 0, 4});
  world.Frames(1);
  ASSERT_EQ(plays().size(), 1u);
  const PlayRecord& r = plays()[0];
  EXPECT_EQ(r.clipId, "groan");
  EXPECT_EQ(r.sourceObject, "Pooled Sound");
  EXPECT_EQ(r.position, Vec3(3, 0, 4));
  EXPECT_FLOAT_EQ(r.volume, 0.4f);
  EXPECT_FLOAT_EQ(r.pitch, 0.85f);
  // The listener was left at the origin, so (3, 0, 4) is 5 away, and 0.4 * 2 / 5 gives 0.16.
  EXPECT_FLOAT_EQ(r.gain, 0.4f * 2.0f / 5.0f) << "minDistance 2 over a distance of 5";
  source->transform().SetPosition({30, 0, 40});
  world.Frames(1);
  EXPECT_EQ(plays()[0].position, Vec3(3, 0, 4)) << "later moves follow the sound, not the record";
}

TEST_F(AudioSourceTest, PlayingANewClipCutsTheOldOne) {
  source->clip = groan.get();
  source->Play();
  world.Frames(1);
  ASSERT_TRUE(source->isPlaying());
  source->clip = shot.get();
  source->Play();
  EXPECT_EQ(audio.playingCount(), 1) << "one sound per source";
  // Longer than the 0.25 s clip and shorter than the 1 s one, which would still be playing if it
  // had survived.
  world.Seconds(0.3);
  EXPECT_FALSE(source->isPlaying()) << "the short clip ended; the long one was not left running";
  EXPECT_EQ(audio.playingCount(), 0);
  ASSERT_EQ(plays().size(), 2u);
  EXPECT_EQ(plays()[1].clipId, "shot");
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeAndPitchChangesItsLength) {
  source->clip = groan.get();  // one second
  source->pitch = 2.0f;
  // With game time stopped, only real time can end the clip. One second at pitch 2 lasts 0.5 s,
  // and the checks at 0.45 s and 0.55 s lie on both sides of that.
  Time::SetTimeScale(0.0f);
  source->Play();
  world.Seconds(0.45);
  EXPECT_TRUE(source->isPlaying());
  world.Seconds(0.1);
  EXPECT_FALSE(source->isPlaying()) << "at pitch 2 a second of sound lasts half a second, paused game or not";
}

TEST_F(AudioSourceTest, LoopsPlayUntilStoppedAndHidingStopsThem) {
  source->clip = shot.get();
  source->loop = true;
  source->Play();
  world.Seconds(1.0);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->gameObject().SetActive(true);
  EXPECT_FALSE(source->isPlaying()) << "a shown source stays silent until asked";
}

TEST_F(AudioSourceTest, MissingClipsAndAnInactiveSourcePlayNothing) {
  // Two reasons for silence in turn: first no clip, then a clip on a hidden object. The frame that
  // follows gives a wrong play the time to reach the record.
  source->Play();
  source->clip = shot.get();
  source->gameObject().SetActive(false);
  source->Play();
  world.Frames(1);
  EXPECT_TRUE(plays().empty());
}

TEST(AudioGainsTest, DistanceAndSideOfTheListener) {
  test::TestWorld world;
  AudioSource* s = nullptr;
  AudioListener* l = nullptr;
  world.Start([&](Scene& scene) {
    l = scene.CreateObject("Ears")->AddComponent<AudioListener>();
    s = scene.CreateObject("Sound")->AddComponent<AudioSource>();
  });
  // The expected gain is minDistance / distance, with the distance held between the two limits: 4
  // away gives 2 / 4 = 0.5, and 100 away counts as 20 and gives 2 / 20 = 0.1.
  s->minDistance = 2;
  s->maxDistance = 20;
  struct Case {
    Vec3 at;
    bool spatial;
    float left, right;
  } cases[] = {
      {{0, 0, 1}, true, 1, 1},          // inside minDistance, straight ahead
      {{0, 0, 4}, true, 0.5f, 0.5f},    // twice minDistance
      {{0, 0, 100}, true, 0.1f, 0.1f},  // clamped at maxDistance
      {{2, 0, 0}, true, 0, 1},          // hard right
      {{-2, 0, 0}, true, 1, 0},         // hard left
      {{-8, 0, 0}, false, 1, 1},        // not spatial: full and centred
  };
  for (const Case& c : cases) {
    s->transform().SetPosition(c.at);
    s->spatial = c.spatial;
    float left, right, gain;
    AudioEngine::Gains(*s, l, left, right, gain);
    EXPECT_NEAR(left, c.left, 1e-5f) << c.at.x << "," << c.at.z;
    EXPECT_NEAR(right, c.right, 1e-5f) << c.at.x << "," << c.at.z;
  }
}

// A long headless run starts sounds for hours: the recording keeps only the recent plays, while the
// engine's per-clip counts and the play count still see every one.
TEST_F(AudioSourceTest, TheRecordingKeepsRecentPlaysOnlyAndTheCountsSeeEveryPlay) {
  const size_t kept = NullAudioOutput::kKeptPlays;
  const long long total = static_cast<long long>(kept) * 3 + 7;
  for (long long i = 0; i < total; ++i) {
    source->clip = (i % 3 == 0) ? groan.get() : shot.get();
    // The x position doubles as the number of the play, which lets the records be checked for
    // order and gaps below.
    source->transform().SetPosition({static_cast<float>(i), 0, 0});
    source->Play();
    world.Frames(1);  // the record takes the position at the end of the starting frame
  }
  NullAudioOutput& out = *audio.nullOutput();
  EXPECT_EQ(out.playCount(), total);
  EXPECT_LE(out.plays().size(), kept);
  // The span from half to full leaves the output free to drop old records in batches instead of
  // one per play.
  EXPECT_GE(out.plays().size(), kept / 2) << "the recent half at least is kept";
  // Oldest first, ending with the last play, each record still matched to its own frame's position.
  const size_t n = out.plays().size();
  for (size_t k = 0; k < n; ++k) {
    const long long number = total - static_cast<long long>(n) + static_cast<long long>(k);
    ASSERT_EQ(out.plays()[k].position.x, static_cast<float>(number)) << "record " << k;
  }
  EXPECT_EQ(audio.startedTotal(), total);
  // The clip groan plays at i = 0, 3, 6 and so on, which is total / 3 rounded up: 7 plays would
  // give (7 + 2) / 3 = 3 groans and leave 4 shots.
  EXPECT_EQ(audio.startedCounts().at("groan"), (total + 2) / 3);
  EXPECT_EQ(audio.startedCounts().at("shot"), total - (total + 2) / 3);
  out.ClearPlays();
  EXPECT_EQ(out.playCount(), 0);
  EXPECT_TRUE(out.plays().empty());
}

}  // namespace
}  // namespace horde
