// The shipped scene: loading it from JSON to its first frame (navigation mesh baked), and baking the
// navigation mesh of each level as the level controller shows it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/all_types.h"
#include "game_flow/level_control.h"
#include "platform/core/asset_database.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/json_scene_source.h"
#include "platform/navigation/navigation.h"
#include "platform/ui/icon_atlas.h"

namespace horde {
namespace {

std::string AssetsDir() {
  const char* env = std::getenv("HORDE_ASSETS");
  return env ? env : HORDE_BENCH_ASSETS;
}

// Cold: an empty asset database, so every asset and template is read, parsed and prepared again.
void BM_ShippedSceneLoadToFirstFrame(benchmark::State& state) {
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  for (auto _ : state) {
    AssetDatabase::Get().Clear();
    BuildIconAtlas(AssetDatabase::Get());  // drawn by code at launch, as the game does
    Engine engine;
    JsonSceneSource source(AssetsDir());
    DataErrors errors;
    if (!source.Open(errors)) {
      state.SkipWithError("build.json does not load");
      return;
    }
    engine.SetSceneSource(&source);
    std::string error;
    if (!engine.LoadSceneNow(0, &error)) {
      state.SkipWithError(("the shipped scene does not load: " + error).c_str());
      return;
    }
    engine.Tick();  // the first frame: the level is chosen, set up and its navigation mesh baked
  }
}
BENCHMARK(BM_ShippedSceneLoadToFirstFrame)->Unit(benchmark::kMillisecond);

// Each level shown alone, then the navigation graphs rescanned, as the level controller does.
void BM_ShippedLevelBake(benchmark::State& state) {
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  AssetDatabase::Get().Clear();
  BuildIconAtlas(AssetDatabase::Get());
  Engine engine;
  JsonSceneSource source(AssetsDir());
  DataErrors errors;
  std::string error;
  if (!source.Open(errors) || (engine.SetSceneSource(&source), !engine.LoadSceneNow(0, &error))) {
    state.SkipWithError("the shipped scene does not load");
    return;
  }
  engine.Tick();
  LevelControl* lc = LevelControl::Instance;
  if (!lc || lc->LevelList.empty()) {
    state.SkipWithError("no level control in the shipped scene");
    return;
  }
  const size_t index = static_cast<size_t>(state.range(0));
  if (index >= lc->LevelList.size()) {
    state.SkipWithError("no such level");
    return;
  }
  for (auto& level : lc->LevelList) level->SetActive(false);
  lc->LevelList[index]->SetActive(true);
  for (auto _ : state) benchmark::DoNotOptimize(Navigation::Scan());
}
BENCHMARK(BM_ShippedLevelBake)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horde

BENCHMARK_MAIN();
