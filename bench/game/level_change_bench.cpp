// Level changes as a player meets them: the shipped game from launch, played headless by the
// autoplay bot through its levels and on into the loop that plays levels again. For the start of
// the game and for each level change it prints the longest frame, the frames over 16.7 ms and their
// sum, and the heap allocations, over every frame of the change: from the first frame whose end
// builds part of the new scene (the steps taken while the end screen waits, then the rest at the
// load), through the frame it goes live in and the frames that follow (the first frame of the new
// level sets the level up and bakes its navigation mesh), to the last slice of the old scene's
// teardown. Each frame is printed with the scene-loading step its end ran. Changes to
// a level played before in the run are summed apart from first plays; the allocations of the frames
// between changes (steady play) are summed too, with the physics library's calls into the system heap.
// HORDE_LEVEL_CHANGES changes the number of levels played (12 by default: seven, then five levels of the loop again).
// HORDE_BENCH_SEED seeds the game and the bot (1 by default), HORDE_BOT_SKILL names the bot's
// profile in bot/skills.json ("expert" by default): a player who loses, revives and retries meets
// the lose screen and the rewarded ads.
// HORDE_ALLOCATION_SITES=1 also lists where the allocations of steady play come from (their call
// stacks, most frequent first); the frames then take longer, so read no times from such a run.
// As at the first launch of an install, what a launch makes is read from the cache the build ships (so a first play of
// a level finds its navigation mesh there); HORDE_SHIPPED_CACHE names another, empty for none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "allocation_sites.h"
#include "app/all_types.h"
#include "app/autoplay.h"
#include "app/bot_skill.h"
#include "game_flow/level_control.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/asset_database.h"
#include "platform/core/derived_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/library_heap.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/sdk/simulated_sdks.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "platform/storage/sqlite_heap.h"
#include "platform/ui/icon_atlas.h"
#include "platform/ui/ui.h"

namespace horde {
namespace {

constexpr double kBudget = 1.0 / 60.0;
constexpr int kFramesAfterLoad = 3;  // the reload frame and these: the set-up, the bake, the first play

std::string AssetsDir() {
  const char* env = std::getenv("HORDE_ASSETS");
  return env ? env : HORDE_BENCH_ASSETS;
}

std::string ShippedCache() {
  if (const char* chosen = std::getenv("HORDE_SHIPPED_CACHE")) return chosen;
#ifdef HORDE_BENCH_SHIPPED_CACHE
  return HORDE_BENCH_SHIPPED_CACHE;
#else
  return "";
#endif
}

bool ListAllocationSites() {
  const char* env = std::getenv("HORDE_ALLOCATION_SITES");
  return env && *env && std::string(env) != "0";
}

unsigned long long SeedWanted() {
  const char* env = std::getenv("HORDE_BENCH_SEED");
  return env && *env ? std::strtoull(env, nullptr, 10) : 1;
}

int LevelsWanted() {
  const char* env = std::getenv("HORDE_LEVEL_CHANGES");
  const int n = env ? std::atoi(env) : 12;
  return n > 0 ? n : 12;
}

// Marks the frames in which a scene went live.
class LoadWatch : public FrameSystem {
 public:
  void SceneLoaded(Scene&) override { loaded = true; }
  bool loaded = false;
};

struct Window {
  std::string label;
  double longest = 0, over = 0, sum = 0;
  int frames = 0, framesOver = 0;
  long long allocations = 0;
  bool replay = false;            // the level was played before in this run
  std::vector<double> each;       // every frame's time, in order
  std::vector<const char*> step;  // the loading step each frame's end ran (null: none)
  std::vector<double> stepTime;   // and its time
  std::vector<long long> allocs;  // each frame's heap allocations
};

// One letter a step, printed after a frame's time.
const char* StepMark(const char* step) {
  if (!step) return "";
  if (!std::strcmp(step, "build step")) return "b";
  if (!std::strcmp(step, "build")) return "B";
  if (!std::strcmp(step, "go live")) return "L";
  if (!std::strcmp(step, "take down")) return "t";
  return "*";
}

bool Builds(const char* step) {
  return step && (!std::strcmp(step, "build step") || !std::strcmp(step, "build"));
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

void Add(Window& w, double seconds, long long allocations, const char* step = nullptr, double stepTime = 0) {
  w.step.push_back(step);
  w.stepTime.push_back(stepTime);
  w.allocs.push_back(allocations);
  w.longest = std::max(w.longest, seconds);
  w.sum += seconds;
  ++w.frames;
  if (seconds > kBudget) {
    ++w.framesOver;
    w.over += seconds;
  }
  w.allocations += allocations;
  w.each.push_back(seconds);
}

void BM_LevelChanges(benchmark::State& state) {
  RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  const int levels = LevelsWanted();
  std::vector<Window> windows;
  double startLoad = 0;
  long long steadyFrames = 0, steadyAllocs = 0, steadyAllocating = 0, steadyMax = 0;
  long long steadyLibrary = 0;  // the physics library's calls into the system heap in steady play
  long long steadySqlite = 0, steadySqliteBlocks = 0;  // SQLite's, and the blocks it took from its heap
  for (auto _ : state) {
    windows.clear();
    DerivedCache::SetDirectory("");
    DerivedCache::SetShippedDirectory(ShippedCache());
    using Clock = std::chrono::steady_clock;
    const Clock::time_point launch = Clock::now();
    const long long launchAllocs = test::AllocationCount();
    AssetDatabase::Get().Clear();
    Physics::ResetLayerCollisions();
    Engine::ResetStatics();
    Random::Seed(SeedWanted());
    std::unique_ptr<SettingsStore> settings = SettingsStore::OpenInMemory();
    Settings::SetStore(settings.get());
    UI::SetScreenSize(720, 1280);
    Camera::SetScreenSize(720, 1280);
    {
      Engine engine;
      engine.SetFixedClock(true);
      BuildIconAtlas(AssetDatabase::Get());
      ScriptedInput scripted(Vec2(720, 1280));
      InputSystem input(scripted);
      AudioEngine audio(std::make_unique<NullAudioOutput>());
      std::string error;
      if (!audio.Install(engine, error)) {
        state.SkipWithError(("audio: " + error).c_str());
        return;
      }
      SimulatedSdks sdks(SdkConfig{});
      sdks.Install(engine);
      JsonSceneSource source(AssetsDir());
      DataErrors errors;
      if (!source.Open(errors)) {
        state.SkipWithError("build.json does not load");
        return;
      }
      engine.SetSceneSource(&source);
      if (!engine.LoadSceneNow(0, &error)) {
        state.SkipWithError(("the shipped scene does not load: " + error).c_str());
        return;
      }
      app::BotSkill skill;
      if (const char* name = std::getenv("HORDE_BOT_SKILL"); name && *name) {
        if (!app::LoadBotSkill(AssetsDir(), name, skill, error)) {
          state.SkipWithError(("bot skill: " + error).c_str());
          return;
        }
      }
      app::Autoplay bot(scripted, levels, skill, SeedWanted());
      LoadWatch watch;
      engine.AddSystem(&bot);
      engine.AddSystem(&input);
      engine.AddSystem(&watch);
      startLoad = std::chrono::duration<double>(Clock::now() - launch).count();

      std::optional<Window> open = Window{};
      open->label = "start of the game";
      open->allocations = test::AllocationCount() - launchAllocs;
      open->longest = open->sum = startLoad;  // the launch's load counts as one long frame of its own
      open->frames = 1;
      open->each.push_back(startLoad);
      open->step.push_back("load");
      open->stepTime.push_back(startLoad);
      open->allocs.push_back(open->allocations);
      if (startLoad > kBudget) {
        open->framesOver = 1;
        open->over = startLoad;
      }
      bool isStart = true;
      bool afterLive = true;  // the open window has seen its scene go live
      int framesLeft = kFramesAfterLoad;
      std::set<int> played;
      auto levelShown = [] { return LevelControl::Instance ? LevelControl::Instance->ActiveLevel : -1; };
      long long frames = 0;
      const long long maxFrames = 60LL * 60 * 20 * levels;  // far beyond any level's length
      const bool sites = ListAllocationSites();
      if (sites) {
        test::AllocationSites::Start();
        test::AllocationSites::Off();
      }
      while (!bot.finished() && frames++ < maxFrames) {
        watch.loaded = false;
        const long long allocs = test::AllocationCount();
        const long long library = physics_detail::LibraryHeap().systemAllocations;
        const storage_detail::SqliteHeapStats sqliteBefore = storage_detail::SqliteHeap();
        const Clock::time_point t0 = Clock::now();
        if (sites) test::AllocationSites::On();
        engine.Tick();
        if (sites) test::AllocationSites::Off();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const long long a = test::AllocationCount() - allocs;
        const long long lib = physics_detail::LibraryHeap().systemAllocations - library;
        const storage_detail::SqliteHeapStats sqliteAfter = storage_detail::SqliteHeap();
        const long long sql = sqliteAfter.systemAllocations - sqliteBefore.systemAllocations;
        const long long sqlBlocks = sqliteAfter.allocations - sqliteBefore.allocations;
        const char* step = engine.lastFrameTimings().loadStep;
        // A change starts with the first frame that builds part of the next scene (or, built at
        // once, with the frame it goes live in).
        if (!open && (Builds(step) || watch.loaded)) {
          open = Window{};
          afterLive = false;
        }
        if (watch.loaded) {
          isStart = false;
          afterLive = true;
          framesLeft = kFramesAfterLoad + 1;
        }
        if (!open) {
          ++steadyFrames;
          steadyAllocs += a;
          if (a > 0) ++steadyAllocating;
          steadyMax = std::max(steadyMax, a);
          steadyLibrary += lib;
          steadySqlite += sql;
          steadySqliteBlocks += sqlBlocks;
        }
        if (sites) {
          // This frame's sites count as steady play's unless the frame belongs to a change.
          test::AllocationSites::Hold();
          if (!open)
            test::AllocationSites::Keep();
          else
            test::AllocationSites::Drop();
        }
        if (!open) continue;
        Add(*open, seconds, a, step, engine.lastFrameTimings().load);
        if (!afterLive) continue;
        if (--framesLeft > 0) continue;
        if (engine.retiring()) continue;  // the old scene's teardown slices belong to the change
        // Named by the level now shown, known once its first frame has run.
        const int level = levelShown();
        const bool before = !played.insert(level).second;
        if (!isStart) {
          open->label = "change to level index " + std::to_string(level);
          open->replay = before;
        }
        windows.push_back(*open);
        open.reset();
      }
      if (open) windows.push_back(*open);
      if (sites) test::AllocationSites::Stop();
      engine.RemoveSystem(&watch);
      engine.RemoveSystem(&input);
      engine.RemoveSystem(&bot);
      audio.Uninstall();
    }
    Settings::SetStore(nullptr);
  }

  const double ms = 1000.0;
  std::printf("\nshipped cache: %s (%lld entries read, %lld made at launch or a level change)\n",
              DerivedCache::shippedDirectory().empty() ? "none" : DerivedCache::shippedDirectory().c_str(),
              DerivedCache::shippedLoads(), DerivedCache::misses());
  std::printf(
      "level changes over %d levels (every frame from the first that builds part of the next scene to "
      "the last of the old one's teardown, at least %d after it goes live; budget 16.7 ms)\n"
      "  a frame's time is followed by the loading step its end ran: b a build step while the end screen "
      "waits, B the build's rest at the load, L go live, t a slice of the old scene's teardown\n",
      levels, kFramesAfterLoad);
  double firstLongest = 0, replayLongest = 0, firstOver = 0, replayOver = 0;
  long long firstAllocs = 0, replayAllocs = 0;
  int firstCount = 0, replayCount = 0;
  std::map<std::string, std::vector<double>> firstSteps, replaySteps;  // per change, the longest frame of a step
  for (const Window& w : windows) {
    std::printf("  %-28s longest %6.2f ms  %d frame(s) over, %6.2f ms in them  %lld allocations%s\n", w.label.c_str(),
                w.longest * ms, w.framesOver, w.over * ms, w.allocations, w.replay ? "  (played before)" : "");
    std::printf("    frames:");
    for (size_t i = 0; i < w.each.size(); ++i) std::printf(" %.2f%s", w.each[i] * ms, StepMark(w.step[i]));
    std::printf(" ms\n    of which the loading step:");
    for (size_t i = 0; i < w.each.size(); ++i)
      if (w.step[i]) std::printf(" %.2f%s", w.stepTime[i] * ms, StepMark(w.step[i]));
    std::printf(" ms\n    allocations:");
    for (size_t i = 0; i < w.allocs.size(); ++i) std::printf(" %lld%s", w.allocs[i], StepMark(w.step[i]));
    std::printf("\n");
    if (w.label == "start of the game") continue;
    // The longest frame of each kind of step in this change.
    std::map<std::string, double> longestOf;
    for (size_t i = 0; i < w.each.size(); ++i)
      if (w.step[i]) longestOf[w.step[i]] = std::max(longestOf[w.step[i]], w.each[i]);
    for (const auto& [kind, longest] : longestOf) (w.replay ? replaySteps : firstSteps)[kind].push_back(longest);
    (w.replay ? replayLongest : firstLongest) = std::max(w.replay ? replayLongest : firstLongest, w.longest);
    (w.replay ? replayOver : firstOver) += w.over;
    (w.replay ? replayAllocs : firstAllocs) += w.allocations;
    ++(w.replay ? replayCount : firstCount);
  }
  std::printf("  first plays: %d changes, longest frame %.2f ms, %.2f ms over budget in all, %.0f allocations each\n",
              firstCount, firstLongest * ms, firstOver * ms, firstCount ? double(firstAllocs) / firstCount : 0.0);
  std::printf("  played before: %d changes, longest frame %.2f ms, %.2f ms over budget in all, %.0f allocations each\n",
              replayCount, replayLongest * ms, replayOver * ms, replayCount ? double(replayAllocs) / replayCount : 0.0);
  for (const auto* kinds : {&firstSteps, &replaySteps}) {
    std::printf("  %s, the longest frame of each step in a change (median, most):",
                kinds == &firstSteps ? "first plays" : "played before");
    for (const auto& [kind, each] : *kinds)
      std::printf("  %s %.2f, %.2f ms", kind.c_str(), Median(each) * ms,
                  *std::max_element(each.begin(), each.end()) * ms);
    std::printf("\n");
  }
  const double steadyPerFrame = steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0.0;
  std::printf("  steady play: %lld frames, %.3f allocations a frame, %lld frames allocate, the most %lld in one\n",
              steadyFrames, steadyPerFrame, steadyAllocating, steadyMax);
  std::printf("  steady play: %lld calls into the system heap by the physics library\n", steadyLibrary);
  if (storage_detail::SqliteHeap().installed)
    std::printf("  steady play: %lld calls into the system heap by SQLite (%lld blocks from its pooled heap)\n",
                steadySqlite, steadySqliteBlocks);
  else
    std::printf("  steady play: SQLite's calls into the system heap are not counted (its heap was not installed)\n");
  std::fflush(stdout);
  if (ListAllocationSites()) test::AllocationSites::Print(stdout);
  state.counters["steady_allocs_per_frame"] = steadyPerFrame;
  state.counters["start_ms"] = startLoad * ms;
  state.counters["first_longest_ms"] = firstLongest * ms;
  state.counters["replay_longest_ms"] = replayLongest * ms;
  state.counters["replay_over_ms"] = replayOver * ms;
  DerivedCache::SetShippedDirectory("");
}
BENCHMARK(BM_LevelChanges)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace horde
