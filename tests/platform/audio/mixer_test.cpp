/*
 * Checks how voices are mixed, ended, replaced and faded, using clips of one constant level so
 * that each expected output is a simple product of level and gain. Start hands out a VoiceId, Mix
 * writes left and right samples in turn and moves the voices on, and IsPlaying tells which are
 * left. In the last test the audio device does the mixing from its callback, so the test touches
 * the mixer only between Lock and Unlock once the device is open.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"

namespace horde {
namespace {

AudioClip Flat(int frames, float level) {
  AudioClip c;
  c.sampleRate = 44100;
  c.samples.assign(static_cast<size_t>(frames), level);
  return c;
}

TEST(MixerTest, VoicesAddWithTheirGainsAndTheSumIsClipped) {
  Mixer m(4, 44100);
  AudioClip a = Flat(100, 0.5f), b = Flat(100, 0.25f);
  // The last two arguments are the left and right gains: left is 0.5 + 0.25 = 0.75, right is 0.5 *
  // 0.5 + 0.25 = 0.5.
  m.Start(a, 1.0f, false, 1.0f, 0.5f);
  m.Start(b, 1.0f, false, 1.0f, 1.0f);
  std::vector<float> out(2 * 10);
  m.Mix(out.data(), 10);
  EXPECT_FLOAT_EQ(out[0], 0.75f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  AudioClip loud = Flat(100, 0.9f);
  m.Start(loud, 1.0f, false, 1.0f, 1.0f);
  m.Mix(out.data(), 10);
  EXPECT_FLOAT_EQ(out[0], 1.0f) << "the sum is held within [-1, 1]";
}

TEST(MixerTest, OneShotsEndLoopsWrapAndPitchScalesTheLength) {
  Mixer m(4, 44100);
  AudioClip c = Flat(100, 0.5f);
  const VoiceId once = m.Start(c, 1.0f, false, 1, 1);
  const VoiceId fast = m.Start(c, 2.0f, false, 1, 1);
  const VoiceId looped = m.Start(c, 1.0f, true, 1, 1);
  std::vector<float> out(2 * 60);
  m.Mix(out.data(), 60);
  EXPECT_TRUE(m.IsPlaying(once));
  EXPECT_FALSE(m.IsPlaying(fast)) << "100 samples at pitch 2 last 50 frames";
  m.Mix(out.data(), 60);
  EXPECT_FALSE(m.IsPlaying(once));
  EXPECT_TRUE(m.IsPlaying(looped));
  m.Advance(44100);
  EXPECT_TRUE(m.IsPlaying(looped));
}

TEST(MixerTest, AFullPoolGivesTheOldestOneShotsVoiceAndKeepsLoops) {
  Mixer m(3, 44100);
  AudioClip c = Flat(1000, 0.1f);
  const VoiceId loop = m.Start(c, 1, true, 1, 1);
  const VoiceId first = m.Start(c, 1, false, 1, 1);
  const VoiceId second = m.Start(c, 1, false, 1, 1);
  // The pool of three is full here. The loop is the oldest voice but is passed over, so the first
  // one-shot gives way.
  const VoiceId third = m.Start(c, 1, false, 1, 1);
  EXPECT_TRUE(m.IsPlaying(loop));
  EXPECT_FALSE(m.IsPlaying(first)) << "its voice went to the newest sound";
  EXPECT_TRUE(m.IsPlaying(second));
  EXPECT_TRUE(m.IsPlaying(third));
  EXPECT_EQ(third.index, first.index);
  m.Stop(first);  // a stale id must not stop the voice's new sound
  EXPECT_TRUE(m.IsPlaying(third));
}

TEST(MixerTest, GainChangesGlideOverOneBlock) {
  Mixer m(1, 44100);
  AudioClip c = Flat(1000, 1.0f);
  const VoiceId v = m.Start(c, 1, false, 0, 0);
  m.SetGains(v, 1, 1);
  std::vector<float> out(2 * 100);
  m.Mix(out.data(), 100);
  // The gain climbs from 0 to 1 over 100 frames, so the first is barely audible and index 198, the
  // last frame's left sample, has arrived.
  EXPECT_GT(out[0], 0.0f);
  EXPECT_LT(out[0], 0.05f);
  EXPECT_NEAR(out[198], 1.0f, 1e-5f);
}

TEST(SdlAudioOutputTest, TheDummyDriverPlaysAClipToItsEnd) {
  std::unique_ptr<AudioOutput> out = MakeSdlAudioOutput();
  Mixer m(4);
  std::string error;
  if (!out->Open(m, error)) GTEST_SKIP() << "no SDL audio here: " << error;
  AudioClip c = Flat(4410, 0.2f);  // 0.1 s
  out->Lock();
  const VoiceId v = m.Start(c, 1, false, 1, 1);
  out->Unlock();
  bool playing = true;
  for (int i = 0; i < 300 && playing; ++i) {  // up to 3 s of wall time for 0.1 s of sound
    // Sleeps with the lock released, so that the callback can mix meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    out->Lock();
    playing = m.IsPlaying(v);
    out->Unlock();
  }
  EXPECT_FALSE(playing) << "the device's callback mixed the clip through";
  // The mixer is declared after the output and so destroyed before it; closing here ends the
  // device's use of it first.
  out->Close();
}

}  // namespace
}  // namespace horde
