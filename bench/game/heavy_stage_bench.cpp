// The heavy stage, frame by frame: 60 warm-up frames, then 600 measured ones on the fixed 1/60 s
// step. Prints the median and 95th percentile of the whole frame, the median time in each phase
// the engine books (physics with the contacts it delivers, navigation, animators, the game's own
// hooks, rendering), and the heap allocations per frame; once without rendering and once drawn at
// 720 x 1280 offscreen. The scaled stage runs the same frame with 60 to 480 enemies and 200 to 800
// projectiles and prints the cost per enemy and per projectile beside the ratio to the standard
// size measured in the same run, so growth worse than linear shows at once.
// HORDE_HEAVY_FRAMES changes the number of measured frames; HORDE_BENCH_PNG names a picture of the
// drawn stage taken after the warm-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "app/all_types.h"
#include "heavy_stage_rig.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/asset_database.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/json_scene_source.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/game_window.h"
#include "platform/render/renderer.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/icon_atlas.h"
#include "platform/ui/ui.h"

namespace horde {
namespace {

// Runs a full combat stage for a fixed number of frames and reports where the time of a frame
// goes. RunHeavyStage does the work for all three benchmarks: it resets process-wide state,
// optionally opens an offscreen window, starts a HeavyStageRig, warms up and then samples each
// Tick into FrameSamples. Quantile turns the samples into medians and a 95th percentile for the
// counters and the printed summary. The undrawn standard run leaves its median in
// gStandardMedianMs, which later scaled runs use for their ratios, so it has to come first.
constexpr int kWarmUpFrames = 60;
constexpr int kDefaultMeasuredFrames = 600;

// Text that is not a number becomes 0 in atoi, so "abc", "0" and "-5" all fall back to 600.
int MeasuredFrames() {
  const char* env = std::getenv("HORDE_HEAVY_FRAMES");
  const int n = env ? std::atoi(env) : kDefaultMeasuredFrames;
  return n > 0 ? n : kDefaultMeasuredFrames;
}

std::string AssetsDir() {
  const char* env = std::getenv("HORDE_ASSETS");
  return env ? env : HORDE_BENCH_ASSETS;
}

// Picks the sample nearest to the wanted rank, without interpolating. For 600 samples the median
// is index 300 and the 95th percentile index 569. The vector is taken by value because nth_element
// reorders it, while the caller's samples stay in frame order. An empty list gives 0.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
  return v[i];
}

// Parallel lists with one entry per measured frame; times are in seconds. Reserving them first
// keeps regrowth and copying out of the run.
struct FrameSamples {
  std::vector<double> whole, physics, navigation, animators, game, render, rest;
  std::vector<long long> allocations;
  void Reserve(size_t n) {
    for (auto* v : {&whole, &physics, &navigation, &animators, &game, &render, &rest}) v->reserve(n);
    allocations.reserve(n);
  }
};

// The standard stage's median of this run, for the ratios of the scaled sizes.
double gStandardMedianMs = 0;

// The steps are ordered by lifetime: shared state is reset first, the window and renderer live in
// the outer scope, and the engine with everything attached to it lives in an inner block that ends
// before the statistics. An unusable setup is reported through SkipWithError and ends the run
// early.
void RunHeavyStage(benchmark::State& state, bool render, HeavyStageLayout layout = {}) {
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  if (!test::AllocationsAreCounted()) {
    state.SkipWithError("no allocation counter is linked into this executable");
    return;
  }
  // Several benchmarks run in one process, so assets of the previous run are dropped. The icon
  // atlas is built after that, or the clear would take it away again.
  AssetDatabase::Get().Clear();
  BuildIconAtlas(AssetDatabase::Get());  // the interface icons are drawn by code, as at launch
  Physics::ResetLayerCollisions();
  Engine::ResetStatics();
  // Kept in memory, so a run neither depends on saved settings nor changes them.
  std::unique_ptr<SettingsStore> settings = SettingsStore::OpenInMemory();
  Settings::SetStore(settings.get());
  // Set without rendering too, so that the interface and camera work with the same size in both
  // variants.
  UI::SetScreenSize(720, 1280);
  Camera::SetScreenSize(720, 1280);

  std::unique_ptr<GameWindow> window;
  std::unique_ptr<Renderer> renderer;
  if (render) {
    WindowOptions o;
    o.width = 720;
    o.height = 1280;
    o.offscreen = true;
    std::string error;
    window = GameWindow::Open(o, &error);
    if (!window) {
      state.SkipWithError(("no GL context: " + error).c_str());
      return;
    }
    renderer = std::make_unique<Renderer>(*window);
  }

  const int measured = MeasuredFrames();
  FrameSamples samples;
  samples.Reserve(static_cast<size_t>(measured));
  long long launches = 0, hits = 0;
  int moving = 0, alive = 0, onMesh = 0, playing = 0, numbers = 0, blood = 0;
  double damage = 0;
  {
    // Declared inside the block so that engine, audio and rig are gone before the renderer and
    // window outside it.
    Engine engine;
    engine.SetFixedClock(true);
    engine.clock().targetFrameRate = 60;
    // Sound is processed as in play, but no audio device is needed.
    AudioEngine audio(std::make_unique<NullAudioOutput>());
    std::string error;
    if (!audio.Install(engine, error)) {
      state.SkipWithError(("audio: " + error).c_str());
      return;
    }
    if (renderer) engine.AddSystem(renderer.get());
    JsonSceneSource source(AssetsDir());
    DataErrors errors;
    if (!source.Open(errors)) {
      state.SkipWithError("build.json does not load");
      return;
    }
    engine.SetSceneSource(&source);
    HeavyStageRig rig(source, layout);
    if (!rig.Start(engine, error)) {
      state.SkipWithError(("the heavy stage does not start: " + error).c_str());
      return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Tick();
    // Taken between warm-up and measurement, so saving the picture does not enter a sample.
    if (const char* png = std::getenv("HORDE_BENCH_PNG"); png && renderer) renderer->SaveScreenshot(png);
    // The rig counts from its start. Subtracting these readings leaves only what happened in the
    // measured frames.
    const long long launchesBefore = rig.launches(), hitsBefore = rig.hitsTaken();
    const double damageBefore = rig.damageDealt();

    // The registrations ask for a single iteration, so the library's own time is that of all
    // measured frames together. The figures per frame come from the clock below.
    for (auto _ : state) {
      using Clock = std::chrono::steady_clock;
      for (int f = 0; f < measured; ++f) {
        const long long allocsBefore = test::AllocationCount();
        const Clock::time_point start = Clock::now();
        engine.Tick();
        // Read directly after Tick, before the pixel is fetched, so allocations made by the
        // read-back are not charged to the frame.
        const long long allocs = test::AllocationCount() - allocsBefore;
        if (renderer) renderer->ReadPixel(0, 0);  // waits for the picture: the frame is not done before
        const double whole = std::chrono::duration<double>(Clock::now() - start).count();
        const FrameTimings& t = engine.lastFrameTimings();
        samples.whole.push_back(whole);
        samples.physics.push_back(t.physics);
        samples.navigation.push_back(t.navigation);
        samples.animators.push_back(t.animators);
        samples.game.push_back(t.gameCode());
        // Time that the engine did not see, mainly the wait for the picture, is added to
        // rendering. If render is 2 ms, total 9 ms and whole 12 ms, this stores 5 ms.
        samples.render.push_back(t.render + (whole - t.total));
        samples.rest.push_back(t.rest());
        samples.allocations.push_back(allocs);
        // Effects come and go, so they are looked at once in the middle of the run: frame 300 of
        // 600.
        if (f == measured / 2) {
          playing = rig.effectsPlaying();
          numbers = rig.effectsShown("DamageText");
          blood = rig.effectsShown("Blood Effect");
        }
      }
    }
    launches = rig.launches() - launchesBefore;
    hits = rig.hitsTaken() - hitsBefore;
    damage = rig.damageDealt() - damageBefore;
    // Has to be read while the rig exists, as it ends with this block.
    moving = rig.enemiesMoving();
    alive = rig.enemiesAlive();
    onMesh = rig.enemiesOnMesh();
    // The renderer belongs to the outer scope, so it is taken out of the engine before the engine
    // is destroyed.
    if (renderer) engine.RemoveSystem(renderer.get());
    audio.Uninstall();
  }
  Settings::SetStore(nullptr);

  long long allocTotal = 0, allocMax = 0, framesAllocating = 0;
  for (long long a : samples.allocations) {
    allocTotal += a;
    allocMax = std::max(allocMax, a);
    // The comparison adds 1 for each frame that allocated. This tells a few frames with many
    // allocations from a steady trickle with the same average.
    framesAllocating += a > 0;
  }
  const double n = static_cast<double>(samples.whole.size());
  const double ms = 1000.0;
  const double median = Quantile(samples.whole, 0.5) * ms;
  const double p95 = Quantile(samples.whole, 0.95) * ms;
  state.counters["median_ms"] = median;
  state.counters["p95_ms"] = p95;
  // Each phase has its own median, possibly from a different frame, so the phases need not add up
  // to the median of the whole frame.
  state.counters["physics_ms"] = Quantile(samples.physics, 0.5) * ms;
  state.counters["navigation_ms"] = Quantile(samples.navigation, 0.5) * ms;
  state.counters["animators_ms"] = Quantile(samples.animators, 0.5) * ms;
  state.counters["game_ms"] = Quantile(samples.game, 0.5) * ms;
  if (render) state.counters["render_ms"] = Quantile(samples.render, 0.5) * ms;
  state.counters["allocs_per_frame"] = static_cast<double>(allocTotal) / n;

  const bool standard =
      layout.enemies == HeavyStageLayout{}.enemies && layout.projectiles == HeavyStageLayout{}.projectiles;
  // Only the undrawn standard stage may set the reference, since the scaled stages are measured
  // without rendering too.
  if (standard && !render) gStandardMedianMs = median;
  std::printf(
      "\nheavy stage %d enemies x %d projectiles%s, %d frames after %d warm-up (medians per frame, ms)\n"
      "  whole frame  median %.3f  p95 %.3f\n"
      "  physics %.3f (contacts and the hit path they call included)  navigation %.3f  animators %.3f\n"
      "  game code %.3f (updates, routines, delayed calls, late updates)  render %.3f  rest %.3f\n"
      "  heap allocations per frame %.2f (max %lld in one frame, %lld of %d frames allocate)\n"
      "  per frame: %.1f launches, %.1f projectiles stopped by a contact, %.0f damage dealt\n"
      "  at mid-run: %d of 30 bursts playing, %d damage numbers and %d blood splashes shown; at the end %d enemies "
      "alive, %d walking\n",
      layout.enemies, layout.projectiles, render ? " drawn at 720 x 1280 offscreen" : " without rendering",
      static_cast<int>(n), kWarmUpFrames, median, p95, Quantile(samples.physics, 0.5) * ms,
      Quantile(samples.navigation, 0.5) * ms, Quantile(samples.animators, 0.5) * ms, Quantile(samples.game, 0.5) * ms,
      Quantile(samples.render, 0.5) * ms, Quantile(samples.rest, 0.5) * ms, static_cast<double>(allocTotal) / n,
      allocMax, framesAllocating, static_cast<int>(n), static_cast<double>(launches) / n, static_cast<double>(hits) / n,
      damage / n, playing, numbers, blood, alive, moving);
  // Both figures divide the whole frame, not a share of it: a median of 6 ms with 60 enemies and
  // 200 projectiles gives 100 us per enemy and 30 us per projectile. They are not meant to be
  // added.
  const double perEnemyUs = median * 1000.0 / layout.enemies, perProjectileUs = median * 1000.0 / layout.projectiles;
  state.counters["us_per_enemy"] = perEnemyUs;
  state.counters["on_mesh"] = onMesh;
  std::printf("  %.2f us per enemy, %.2f us per projectile; %d of %d enemies held by the navigation crowd%s\n",
              perEnemyUs, perProjectileUs, onMesh, layout.enemies,
              onMesh < layout.enemies ? " (SOME ARE LEFT STANDING)" : "");
  // The reference is 0 if the standard stage did not run before, for example because a filter left
  // it out, and then no ratio is printed. The divisors 60 and 200 must agree with the defaults of
  // HeavyStageLayout.
  if (!standard && gStandardMedianMs > 0)
    std::printf("  %.2fx the standard stage's median (%.3f ms) for %.2fx the enemies and %.2fx the projectiles\n",
                median / gStandardMedianMs, gStandardMedianMs, layout.enemies / 60.0, layout.projectiles / 200.0);
  // The summary shares the output with the benchmark report, so it is pushed out before the report
  // continues.
  std::fflush(stdout);
}

void BM_HeavyStageFrame(benchmark::State& state) {
  RunHeavyStage(state, false);
}
void BM_HeavyStageFrameRendered(benchmark::State& state) {
  RunHeavyStage(state, true);
}

// Arguments: enemies, projectiles.
void BM_HeavyStageScaled(benchmark::State& state) {
  HeavyStageLayout layout;
  layout.enemies = static_cast<int>(state.range(0));
  layout.projectiles = static_cast<int>(state.range(1));
  RunHeavyStage(state, false, layout);
}

// Registered first so that its median exists when the scaled stages run. Real time is used because
// waiting for the picture costs little processor time in the rendered variant.
BENCHMARK(BM_HeavyStageFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeavyStageFrameRendered)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The first three sizes raise only the enemies and the next two only the projectiles, so growth
// can be traced to one of them. The last raises both.
BENCHMARK(BM_HeavyStageScaled)
    ->ArgNames({"enemies", "projectiles"})
    ->Args({120, 200})
    ->Args({240, 200})
    ->Args({480, 200})
    ->Args({60, 400})
    ->Args({60, 800})
    ->Args({480, 800})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace horde
