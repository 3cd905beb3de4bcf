// The shipped scene: loading it from JSON to its first frame (navigation mesh baked), at a first
// launch with nothing kept, at a first launch of an install (reading the cache the build ships), at
// a later one that finds what the first made in the cache on disk, and baking the navigation mesh of
// each level as the level controller shows it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/all_types.h"
#include "game_flow/level_control.h"
#include "platform/core/asset_database.h"
#include "platform/core/derived_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/json_scene_source.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/navigation.h"
#include "platform/ui/icon_atlas.h"

namespace horde {
namespace {

std::string AssetsDir() {
  const char* env = std::getenv("HORDE_ASSETS");
  return env ? env : HORDE_BENCH_ASSETS;
}

// One launch as the game makes it: a fresh asset database with the icons drawn by code, no baked
// mesh kept in memory, the shipped scene loaded and its first frame run (the level chosen, set up
// and its navigation mesh baked or read). False, with the benchmark stopped, when it does not load.
bool LaunchToFirstFrame(benchmark::State& state) {
  AssetDatabase::Get().Clear();
  NavMeshCache::Clear();
  BuildIconAtlas(AssetDatabase::Get());
  Engine engine;
  JsonSceneSource source(AssetsDir());
  DataErrors errors;
  std::string error;
  if (!source.Open(errors) || (engine.SetSceneSource(&source), !engine.LoadSceneNow(0, &error))) {
    state.SkipWithError(("the shipped scene does not load: " + error + JoinErrors(errors)).c_str());
    return false;
  }
  engine.Tick();
  return true;
}

// Cold: an empty asset database and no baked mesh kept, so every asset and template is read, parsed
// and prepared again and the level's navigation mesh baked.
void BM_ShippedSceneLoadToFirstFrame(benchmark::State& state) {
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  for (auto _ : state)
    if (!LaunchToFirstFrame(state)) return;
}
BENCHMARK(BM_ShippedSceneLoadToFirstFrame)->Unit(benchmark::kMillisecond);

// The same cold load at a later launch: the sounds and the level's mesh made by an earlier one are
// read from the cache on disk (a fresh directory, filled by one untimed load first).
void BM_ShippedSceneLoadToFirstFrameCachedOnDisk(benchmark::State& state) {
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("horde-bench-cache-" + std::to_string(::getpid()));
  DerivedCache::SetDirectory(dir.string());
  auto load = [&state] { return LaunchToFirstFrame(state); };
  if (load()) {
    const long long filled = DerivedCache::stores();
    for (auto _ : state)
      if (!load()) break;
    state.counters["entries"] = static_cast<double>(filled);
    state.counters["read_per_load"] =
        static_cast<double>(DerivedCache::loads()) / static_cast<double>(state.iterations());
  }
  DerivedCache::SetDirectory("");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ShippedSceneLoadToFirstFrameCachedOnDisk)->Unit(benchmark::kMillisecond);

// The first launch of an install: no cache of the user's, the build's shipped one beside the data
// (HORDE_SHIPPED_CACHE names another).
void BM_ShippedSceneLoadToFirstFrameShippedCache(benchmark::State& state) {
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  const char* chosen = std::getenv("HORDE_SHIPPED_CACHE");
#ifdef HORDE_BENCH_SHIPPED_CACHE
  const std::string shipped = chosen ? chosen : HORDE_BENCH_SHIPPED_CACHE;
#else
  const std::string shipped = chosen ? chosen : "";
#endif
  if (shipped.empty()) {
    state.SkipWithError("no shipped cache (the build fills one beside its assets link)");
    return;
  }
  DerivedCache::SetDirectory("");
  for (auto _ : state) {
    DerivedCache::SetShippedDirectory(shipped);
    if (!LaunchToFirstFrame(state)) break;
  }
  state.counters["read"] = static_cast<double>(DerivedCache::shippedLoads());
  state.counters["made"] = static_cast<double>(DerivedCache::misses());
  DerivedCache::SetShippedDirectory("");
}
BENCHMARK(BM_ShippedSceneLoadToFirstFrameShippedCache)->Unit(benchmark::kMillisecond);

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
  for (auto _ : state) {
    NavMeshCache::Clear();  // a bake each time, not the kept mesh
    benchmark::DoNotOptimize(Navigation::Scan());
  }
}
BENCHMARK(BM_ShippedLevelBake)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horde

BENCHMARK_MAIN();
