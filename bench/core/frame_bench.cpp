// Frame dispatch cost and allocations of the engine's frame function.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace horde {

// Measures two costs of Engine::Tick: the dispatch of empty update hooks, and the heap allocations
// of a steady frame in which components reschedule delayed calls and resume routines. Empty
// supplies the first load and Busy the second. Both benchmarks build a scene and tick it before
// measuring, so start-up work is left out.
class Empty : public Component {
  HORDE_COMPONENT(Empty, Component)
 public:
  void OnUpdate() override {}
};
HORDE_DEFINE_COMPONENT(Empty)
void Empty::Describe(TypeBuilder<Empty>&) {}

class Busy : public Component {
  HORDE_COMPONENT(Busy, Component)
 public:
  int ticks = 0;
  // Schedules itself again on each call, so one delayed call per component stays pending. The name
  // passed to Invoke is the one registered in Describe.
  void Ping() {
    ++ticks;
    Invoke("Ping", 0.05f);
  }
  void OnStart() override {
    Invoke("Ping", 0.05f);
    StartRoutine(Loop());
  }
  Routine Loop() {
    // Never finishes: it alternates a timed wait with a one-frame wait, so both kinds of
    // resumption are exercised.
    for (;;) {
      co_await WaitSeconds{0.1f};
      ++ticks;
      co_await NextFrame{};
    }
  }
};
HORDE_DEFINE_COMPONENT(Busy)
void Busy::Describe(TypeBuilder<Busy>& b) {
  b.Op("Ping", &Busy::Ping);
}

static void BM_UpdateDispatch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  engine.StartScene("bench", [&](Scene& s) {
    // Ten components per object: the argument 10000 gives 1000 objects.
    for (int i = 0; i < count / 10; ++i) {
      GameObject* g = s.CreateObject("o");
      for (int j = 0; j < 10; ++j) g->AddComponent<Empty>();
    }
  });
  engine.Tick();
  for (auto _ : state) engine.Tick();
  // The rate flag multiplies by the iterations and divides by time, and the invert flag turns that
  // over, giving time / (iterations * count). A 50 us frame over 10000 components reads as 5 ns.
  state.counters["seconds_per_component"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

static void BM_SteadyFrameAllocations(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  Engine engine;
  engine.StartScene("bench", [&](Scene& s) {
    for (int i = 0; i < 200; ++i) s.CreateObject("busy")->AddComponent<Busy>();
  });
  for (int i = 0; i < 120; ++i) engine.Tick();  // warm up: lists and scratch buffers reach their size
  long long frames = 0;
  const long long before = test::AllocationCount();
  for (auto _ : state) {
    engine.Tick();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(test::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace horde

BENCHMARK_MAIN();
