// Navigation costs: baking a level, one navigation step of a crowd with avoidance, the remaining
// distance query, and the heap use of steady steps (engine and Detour allocations both counted).
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourAlloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "allocation_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/navigation/local_avoidance.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation_world.h"
#include "platform/navigation/path_agent.h"

namespace {
// Detour's own allocations count too.
void* CountedDetourAlloc(size_t size, dtAllocHint) {
  // Relaxed order is enough, since the count is only a tally and no other memory is published
  // through it.
  horde::test::gAllocationCount.fetch_add(1, std::memory_order_relaxed);
  // Plain malloc, because main pairs this hook with std::free as Detour's release function.
  return std::malloc(size);
}
}  // namespace

namespace horde {
namespace {

// At this step 60 steps are one simulated second, so the 600 measured below cover ten.
constexpr float kStep = 1.0f / 60.0f;

void AddBox(Scene& s, const Vec3& at, const Vec3& size, bool walkable) {
  GameObject* g = s.CreateObject(walkable ? "Floor" : "Obstacle");
  g->transform().SetLocalPosition(at);
  auto* box = g->AddComponent<NavSurface>();
  box->size = size;
  box->walkable = walkable;
}

// A 60 x 60 floor with a dozen 2 x 2 x 2 crates, the four of the heavy stage among them.
void BuildLevel(Scene& s) {
  // Centred at -0.1 and 0.2 thick, the floor has its top at y = 0, the height at which agents
  // spawn and are sent to.
  AddBox(s, {0, -0.1f, 0}, {60, 0.2f, 60}, true);
  const Vec3 crates[12] = {{8, 0, 12},  {-8, 0, 12},  {8, 0, 24},    {-8, 0, 24}, {0, 0, 18},   {15, 0, 5},
                           {-15, 0, 5}, {20, 0, -10}, {-20, 0, -10}, {0, 0, -15}, {12, 0, -20}, {-12, 0, -22}};
  // Crates are listed by their foot point; raising each by half its height of 2 stands it on the
  // floor, from y = 0 to 2.
  for (const Vec3& c : crates) AddBox(s, c + Vec3{0, 1, 0}, {2, 2, 2}, false);
}

// A scene with the level and `count` agents, ready to step. The raw pointers refer into the
// engine's scene, so they are good only while `engine` lives. agents[i] and spawns[i] belong
// together by index.
struct Crowd {
  Engine engine;
  NavigationWorld* nav = nullptr;
  std::vector<PathAgent*> agents;
  std::vector<Vec3> spawns;

  explicit Crowd(int count) {
    Log::SetConsoleEnabled(false);
    // A fixed seed gives the same spawn points on every construction, so runs walk the same crowd.
    Random::Seed(42);
    engine.StartScene("bench", [&](Scene& s) {
      BuildLevel(s);
      for (int i = 0; i < count; ++i) {
        const Vec3 at{Random::Range(-12.0f, 12.0f), 0, Random::Range(10.0f, 25.0f)};
        spawns.push_back(at);
        GameObject* g = s.CreateObject("Zombie");
        g->transform().SetLocalPosition(at);
        auto* agent = g->AddComponent<PathAgent>();
        agent->maxSpeed = 1.2f;
        g->AddComponent<LocalAvoidance>();
        agents.push_back(agent);
      }
    });
    nav = &engine.scene().System<NavigationWorld>();
    // Baked once the surfaces exist, and before Restart places the agents and asks for their
    // paths.
    nav->Scan();
    Restart();
  }
  // Puts each agent back on its own spawn point and sends all of them to one shared goal, which is
  // what makes them crowd together.
  void Restart() {
    for (size_t i = 0; i < agents.size(); ++i) {
      agents[i]->Teleport(spawns[i]);
      agents[i]->SetDestination({0, 0, 2.5f});
    }
  }
  // Runs the navigation system alone rather than a whole engine tick, so no other system's work
  // enters the timings.
  void Step() { nav->Navigation(engine.scene(), kStep); }
};

void BM_Bake60x60TwelveObstacles(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  engine.StartScene("bench", BuildLevel);
  NavigationWorld& nav = engine.scene().System<NavigationWorld>();
  for (auto _ : state) benchmark::DoNotOptimize(nav.Scan());
  state.counters["triangles"] = static_cast<double>(nav.DebugMeshTriangles().size() / 3);
}
BENCHMARK(BM_Bake60x60TwelveObstacles)->Unit(benchmark::kMillisecond);

// The heavy stage's walk: agents from their spawn band to the point in front of the player, over
// 60 warm-up and 600 measured steps (they arrive and crowd together within them); the run is
// repeated from the spawns. Median and 95th percentile of one step.
void BM_NavigationStep(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  std::vector<double> steps;
  // Reserved up front, and clear() keeps the capacity, so push_back in the measured loop adds
  // nothing to the allocation count.
  steps.reserve(600);
  std::vector<double> all;
  long long allocations = 0, measured = 0;
  for (auto _ : state) {
    crowd.Restart();
    for (int i = 0; i < 60; ++i) crowd.Step();
    steps.clear();
    // Read after the restart and warm-up, so only the 600 measured steps are counted.
    const long long before = test::AllocationCount();
    for (int i = 0; i < 600; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      crowd.Step();
      steps.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    // Taken before the samples are appended to `all`, whose growth would otherwise be counted.
    allocations += test::AllocationCount() - before;
    measured += 600;
    all.insert(all.end(), steps.begin(), steps.end());
    double total = 0;
    for (double s : steps) total += s;
    // An iteration's time is the sum of its 600 steps: at 0.5 ms a step it reports 300 ms. The
    // per-step figures are in the counters.
    state.SetIterationTime(total);
  }
  std::sort(all.begin(), all.end());
  state.counters["median_ms"] = all[all.size() / 2] * 1e3;
  // Multiplying before dividing keeps the integer index exact: 600 samples give 570, and the
  // median above takes 300.
  state.counters["p95_ms"] = all[all.size() * 95 / 100] * 1e3;
  state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(measured);
}
BENCHMARK(BM_NavigationStep)->Arg(100)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RemainingDistance(benchmark::State& state) {
  Crowd crowd(100);
  // Two simulated seconds of walking first, so the queries meet agents already under way.
  for (int i = 0; i < 120; ++i) crowd.Step();
  for (auto _ : state)
    for (PathAgent* a : crowd.agents) benchmark::DoNotOptimize(a->remainingDistance());
  // An iteration queries all 100 agents, so the item rate is per query while the reported time is
  // per hundred.
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(crowd.agents.size()));
}
BENCHMARK(BM_RemainingDistance)->Unit(benchmark::kMicrosecond);

// One call an iteration, going round the agents in turn. No step runs inside the loop, so work a
// later step would do for the new goal is not in the figure.
void BM_SetDestination(benchmark::State& state) {
  Crowd crowd(100);
  for (int i = 0; i < 120; ++i) crowd.Step();
  size_t i = 0;
  for (auto _ : state) {
    PathAgent* a = crowd.agents[i++ % crowd.agents.size()];
    a->SetDestination({(i % 2) ? 3.0f : -3.0f, 0, 2.5f});
  }
}
BENCHMARK(BM_SetDestination)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horde

int main(int argc, char** argv) {
  // Installed before any benchmark runs, so that no Detour block is allocated by one pair of
  // functions and released by the other.
  dtAllocSetCustom(CountedDetourAlloc, std::free);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
