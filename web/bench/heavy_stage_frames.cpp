// The heavy stage without rendering, frame by frame, in a program that builds both for the desktop
// and for the browser (no benchmark library there), so the two can be compared on one machine:
// 60 warm-up frames, then 600 measured ones on the fixed 1/60 s step; prints the median and 95th
// percentile of the whole frame. The stage is the one of bench/game (the shipped zombies,
// projectiles and effect pools).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../bench/game/heavy_stage_rig.h"
#include "app/all_types.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_output.h"
#include "platform/core/asset_database.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/json_scene_source.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/icon_atlas.h"
#include "platform/ui/ui.h"

namespace {

double Quantile(std::vector<double> v, double q) {
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace horde;
#ifdef __EMSCRIPTEN__
  const std::string assets = "/assets";  // packed beside the page
  (void)argc;
  (void)argv;
#else
  const std::string assets = argc > 1 ? argv[1] : HORDE_BENCH_ASSETS;
#endif
  constexpr int kWarmUp = 60, kMeasured = 600;
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  BuildIconAtlas(AssetDatabase::Get());
  Physics::ResetLayerCollisions();
  std::unique_ptr<SettingsStore> settings = SettingsStore::OpenInMemory();
  Settings::SetStore(settings.get());
  UI::SetScreenSize(720, 1280);
  Camera::SetScreenSize(720, 1280);
  std::vector<double> whole;
  whole.reserve(kMeasured);
  {
    Engine engine;
    engine.SetFixedClock(true);
    engine.clock().targetFrameRate = 60;
    AudioEngine audio(std::make_unique<NullAudioOutput>());
    std::string error;
    if (!audio.Install(engine, error)) {
      std::fprintf(stderr, "heavy stage: audio: %s\n", error.c_str());
      return 1;
    }
    JsonSceneSource source(assets);
    DataErrors errors;
    if (!source.Open(errors)) {
      std::fprintf(stderr, "heavy stage: %s/build.json does not load\n", assets.c_str());
      return 1;
    }
    engine.SetSceneSource(&source);
    HeavyStageRig rig(source);
    if (!rig.Start(engine, error)) {
      std::fprintf(stderr, "heavy stage: does not start: %s\n", error.c_str());
      return 1;
    }
    for (int i = 0; i < kWarmUp; ++i) engine.Tick();
    for (int f = 0; f < kMeasured; ++f) {
      const auto start = std::chrono::steady_clock::now();
      engine.Tick();
      whole.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000.0);
    }
    std::printf(
        "heavy stage without rendering, %d frames after %d warm-up: median %.3f ms, p95 %.3f ms (%d enemies alive)\n",
        kMeasured, kWarmUp, Quantile(whole, 0.5), Quantile(whole, 0.95), rig.enemiesAlive());
    audio.Uninstall();
  }
  Settings::SetStore(nullptr);
  std::fflush(stdout);
  return 0;
}
