// Cost of mixing one device block (512 frames, the SDL buffer size) with many voices playing, and
// of starting a sound into a full pool.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"

namespace horde {
namespace {

AudioClip NoiseClip(int sampleRate = 44100) {
  AudioClip c;
  c.id = "bench";
  c.sampleRate = sampleRate;
  SynthPart p;
  p.wave = Waveform::Noise;
  p.length = 2.0f;
  p.lowPass = 3000;
  c.parts = {p};
  std::string error;
  c.Prepare(error);
  return c;
}

void BM_MixBlock(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  AudioClip clip = NoiseClip();
  Mixer mixer(voices);
  for (int i = 0; i < voices; ++i) mixer.Start(clip, 0.8f + 0.01f * i, true, 0.5f, 0.5f);
  std::vector<float> out(512 * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["blockMs_budget"] = 512.0 / 44100.0 * 1000.0;
}
BENCHMARK(BM_MixBlock)->Arg(8)->Arg(20)->Arg(32);

// A busy moment with the soundscape's loops on top: the one-shot pool full (20, at the device
// rate) and the loops that play between the shots (music, ambience, heartbeat and three groans,
// made at half the rate), against the same one-shots alone.
void BM_MixBlockWithSoundscape(benchmark::State& state) {
  const int oneShots = static_cast<int>(state.range(0)), loops = static_cast<int>(state.range(1));
  AudioClip shot = NoiseClip(), loop = NoiseClip(22050);
  Mixer mixer(32);
  for (int i = 0; i < oneShots; ++i) mixer.Start(shot, 0.8f + 0.01f * i, true, 0.5f, 0.5f);
  for (int i = 0; i < loops; ++i) mixer.Start(loop, 0.9f + 0.02f * i, true, 0.3f, 0.3f);
  std::vector<float> out(512 * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["blockMs_budget"] = 512.0 / 44100.0 * 1000.0;
}
BENCHMARK(BM_MixBlockWithSoundscape)->Args({20, 0})->Args({20, 6})->Args({1, 6});

void BM_StartIntoFullPool(benchmark::State& state) {
  AudioClip clip = NoiseClip();
  Mixer mixer(32);
  for (int i = 0; i < 32; ++i) mixer.Start(clip, 1, false, 1, 1);
  for (auto _ : state) benchmark::DoNotOptimize(mixer.Start(clip, 1, false, 1, 1));
}
BENCHMARK(BM_StartIntoFullPool);

}  // namespace
}  // namespace horde

BENCHMARK_MAIN();
