// Cost of mixing one device block (512 frames, the SDL buffer size) with many voices playing, and
// of starting a sound into a full pool.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"

namespace horde {
namespace {

AudioClip NoiseClip() {
  AudioClip c;
  c.id = "bench";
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
