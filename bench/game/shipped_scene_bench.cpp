// The shipped scene: loading it from JSON to its first frame (navigation mesh baked), at a first
// launch with nothing kept, at a first launch of an install (reading the cache the build ships), at
// a later one that finds what the first made in the cache on disk, and baking the navigation mesh of
// each level as the level controller shows it.
//
// Each in-process load starts from an empty asset database and a fresh catalog (nothing parsed is
// kept from the one before), but the process itself is warm after the first: its heap already has
// its pages, its code is in the caches and its library calls are bound. The program's own launch,
// timed by its launch timeline in a fresh process each time, is the truly cold figure.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "game_flow/level_control.h"
#include "platform/core/asset_database.h"
#include "platform/core/derived_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/data_prefetch.h"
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
// Opens the shipped data and loads its scene at once; false, with the benchmark stopped, when it
// does not load.
bool LoadShipped(benchmark::State& state, Engine& engine, JsonSceneSource& source) {
  DataErrors errors;
  std::string error;
  if (!source.Open(errors) || (engine.SetSceneSource(&source), !engine.LoadSceneNow(0, &error))) {
    state.SkipWithError(("the shipped scene does not load: " + error + JoinErrors(errors)).c_str());
    return false;
  }
  return true;
}

bool LaunchToFirstFrame(benchmark::State& state) {
  AssetDatabase::Get().Clear();
  NavMeshCache::Clear();
  BuildIconAtlas(AssetDatabase::Get());
  Engine engine;
  JsonSceneSource source(AssetsDir());
  if (!LoadShipped(state, engine, source)) return false;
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

// The launch as the program makes it: the data files read and parsed on worker threads from the
// start, the icons drawn meanwhile, the first scene built and then put live, its first frame run.
// Timed to the end of that frame only: the taking down of the launch before (its engine, scene and
// database), which the figures above include, is left out. Seconds to the end of the first frame, or
// a negative number with the benchmark stopped.
double ProgramLikeLaunchToFirstFrame(benchmark::State& state) {
  AssetDatabase::Get().Clear();
  NavMeshCache::Clear();
  const auto start = std::chrono::steady_clock::now();
  auto prefetch = std::make_shared<DataPrefetch>(AssetsDir());
  Engine engine;
  BuildIconAtlas(AssetDatabase::Get());
  JsonSceneSource source(AssetsDir());
  DataErrors errors;
  std::string error;
  if (!source.Open(errors)) {
    state.SkipWithError(("the shipped data does not open: " + JoinErrors(errors)).c_str());
    return -1;
  }
  source.catalog().UsePrefetch(prefetch);
  source.BuildAhead(engine, 0);
  source.catalog().UsePrefetch(nullptr);
  prefetch.reset();
  engine.SetSceneSource(&source);
  if (!engine.LoadSceneNow(0, &error)) {
    state.SkipWithError(("the shipped scene does not load: " + error).c_str());
    return -1;
  }
  engine.Tick();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first launch of an install as the program makes it, in-process (see above).
void BM_ShippedSceneLoadToFirstFrameShippedCacheReadAhead(benchmark::State& state) {
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
#ifdef HORDE_BENCH_SHIPPED_CACHE
  const char* chosen = std::getenv("HORDE_SHIPPED_CACHE");
  const std::string shipped = chosen ? chosen : HORDE_BENCH_SHIPPED_CACHE;
#else
  state.SkipWithError("no shipped cache (the build fills one beside its assets link)");
  return;
  const std::string shipped;
#endif
  DerivedCache::SetDirectory("");
  for (auto _ : state) {
    DerivedCache::SetShippedDirectory(shipped);
    const double seconds = ProgramLikeLaunchToFirstFrame(state);
    if (seconds < 0) break;
    state.SetIterationTime(seconds);
  }
  state.counters["read"] = static_cast<double>(DerivedCache::shippedLoads());
  state.counters["made"] = static_cast<double>(DerivedCache::misses());
  DerivedCache::SetShippedDirectory("");
}
BENCHMARK(BM_ShippedSceneLoadToFirstFrameShippedCacheReadAhead)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef HORDE_BENCH_PROGRAM
// A number after `label` in `line` ("scene built 41.3" -> 41.3); -1 when it is not there.
double FigureAfter(const std::string& line, const std::string& label) {
  const size_t at = line.find(label);
  return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + label.size());
}

// The program's first launch of an install, headless with the bot, in a fresh process each time: its
// launch timeline's "first frame drawn N ms after main began" is the time. Counters: from the spawn
// to that line (the libraries loaded and bound, static set-up, main), and the timeline's steps. No
// cache of the user's: only the one the build ships beside the assets.
void BM_ProgramLaunchToFirstFrame(benchmark::State& state) {
  const std::string save =
      (std::filesystem::temp_directory_path() / ("horde-bench-launch-" + std::to_string(::getpid()) + ".db")).string();
  std::vector<std::string> args = {HORDE_BENCH_PROGRAM, "--headless", "--autoplay", "--seed",      "1",
                                   "--reset-progress",  "--save",     save,         "--log-level", "debug",
                                   "--frames",          "1"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("HORDE_CACHE_DIR=", 0) != 0) envText.emplace_back(*e);
  envText.emplace_back("HORDE_CACHE_DIR=");
  std::vector<char*> env;
  for (std::string& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  double spawnToFrame = 0, scene = 0, live = 0, progress = 0, icons = 0;
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
      ::close(out[0]);
      state.SkipWithError("cannot start the program");
      return;
    }
    FILE* in = ::fdopen(out[0], "r");
    std::string timeline;
    double untilLine = 0;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, in)) {
      if (timeline.empty() && std::string(buf).find("launch: first frame drawn") != std::string::npos) {
        untilLine = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        timeline = buf;
      }
    }
    std::fclose(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double ms = FigureAfter(timeline, "first frame drawn ");
    if (ms < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not reach its first frame");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
    spawnToFrame += untilLine;
    scene += FigureAfter(timeline, "scene built ");
    live += std::max(0.0, FigureAfter(timeline, "scene live "));
    progress += FigureAfter(timeline, "progress ");
    icons += FigureAfter(timeline, "icons ");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["spawn_to_frame_ms"] = spawnToFrame / n;
  state.counters["scene_built_ms"] = scene / n;
  state.counters["scene_live_ms"] = live / n;
  state.counters["progress_ms"] = progress / n;
  state.counters["icons_ms"] = icons / n;
  std::error_code ec;
  for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(save + tail, ec);
}
// One launch a repetition, so that the median and spread are over launches.
BENCHMARK(BM_ProgramLaunchToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
#endif

// Each level shown alone, then the navigation graphs rescanned, as the level controller does.
void BM_ShippedLevelBake(benchmark::State& state) {
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  AssetDatabase::Get().Clear();
  BuildIconAtlas(AssetDatabase::Get());
  Engine engine;
  JsonSceneSource source(AssetsDir());
  if (!LoadShipped(state, engine, source)) return;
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
