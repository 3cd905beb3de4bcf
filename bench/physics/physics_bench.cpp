// Physics costs: the aim ray, one step of the walking stage, one step of 20 falling ragdolls, and
// the same walking stage on the bare simulation library, so the engine layer's own share of a
// step shows as a ratio (BM_WalkingStageSplit says what counts as which). Animation and
// projectile respawns happen outside the timed region.
//
// Instruction counts, repeatable where wall time is not:
//   HORDE_BENCH_STEPS=300 valgrind --tool=callgrind
//     --toggle-collect='horde::PhysicsWorld::Impl::Step(float)' bench_physics
//     --benchmark_filter='BM_WalkingStageStep/steps'     (one command line)
// then callgrind_annotate --tree=calling --inclusive=yes: stepSimulation is the library's part,
// the rest of Step the engine's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"  // the step split below
#include "raw_stage.h"
#include "stage.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Instruction counts of the steady state under callgrind: the counts restart once the stage is
// warm (a no-op outside valgrind), so `valgrind --tool=callgrind --toggle-collect=...` reports
// only the timed steps of the last run.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define HORDE_RESTART_COUNTS() CALLGRIND_ZERO_STATS
#else
#define HORDE_RESTART_COUNTS() (void)0
#endif

namespace {
std::atomic<long long> gAllocations{0};
}

void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace horde::bench {
namespace {

void IgnoreGamePairs() {
  constexpr int pairs[][2] = {{10, 10}, {15, 15}, {15, 9}, {15, 10}, {15, 22}, {15, 23}};
  for (const auto& p : pairs) Physics::IgnoreLayerCollision(p[0], p[1]);
}

Collider* AddCollider(GameObject* g, const PartDef& p) {
  switch (p.shape) {
    case PartShape::Box: {
      auto* c = g->AddComponent<BoxCollider>();
      c->size = p.size;
      c->center = p.center;
      return c;
    }
    case PartShape::Sphere: {
      auto* c = g->AddComponent<SphereCollider>();
      c->radius = p.size.x;
      c->center = p.center;
      return c;
    }
    case PartShape::Capsule: {
      auto* c = g->AddComponent<CapsuleCollider>();
      c->radius = p.size.x;
      c->height = p.size.y;
      c->center = p.center;
      return c;
    }
  }
  return nullptr;
}

// The stage on the engine layer: scene objects, components and the scene's physics world.
struct EngineStage {
  std::unique_ptr<Engine> engine;
  Scene* scene = nullptr;
  PhysicsWorld* world = nullptr;
  std::vector<GameObject*> roots;
  std::vector<std::vector<GameObject*>> parts;  // per enemy
  std::vector<GameObject*> shots;
  std::vector<Vec3> shotDirs;
  Lcg rng;
  float t = 0;

  explicit EngineStage(bool withShots, bool dynamic = false, int enemies = kEnemies) {
    Log::SetConsoleEnabled(false);
    engine = std::make_unique<Engine>();
    Physics::ResetLayerCollisions();
    IgnoreGamePairs();
    scene = &engine->StartScene("bench", [&](Scene& s) {
      GameObject* ground = s.CreateObject("Ground");
      ground->transform().SetPosition({0, -0.5f, 10});
      ground->AddComponent<BoxCollider>()->size = {40, 1, 60};
      GameObject* bounds = s.CreateObject("Bounds");
      bounds->SetLayer(6);
      bounds->transform().SetPosition({0, 4, 12});
      auto* b = bounds->AddComponent<BoxCollider>();
      b->size = {20, 10, 30};
      b->SetTrigger(true);
      for (int e = 0; e < enemies; ++e) {
        GameObject* root = s.CreateObject("Zombie" + std::to_string(e));
        root->transform().SetPosition(EnemyStart(e) +
                                      (dynamic ? Vec3(0, 0.3f + 0.1f * static_cast<float>(e % 3), 0) : Vec3(0)));
        roots.push_back(root);
        std::vector<GameObject*> own;
        for (const PartDef& p : Parts()) {
          GameObject* parent = p.parent < 0 ? root : own[static_cast<size_t>(p.parent)];
          GameObject* g = s.CreateObject(p.name, parent);
          g->SetLayer(EnemyLayer(e));
          g->transform().SetLocalPosition(p.local);
          AddCollider(g, p);
          auto* rb = g->AddComponent<Rigidbody>();
          rb->SetMass(3);
          rb->SetKinematic(!dynamic);
          if (p.parent >= 0) {
            auto* j = g->AddComponent<CharacterJoint>();
            j->connectedBody = own[static_cast<size_t>(p.parent)]->GetComponent<Rigidbody>();
          }
          own.push_back(g);
        }
        parts.push_back(own);
      }
      if (withShots)
        for (int i = 0; i < kShots; ++i) {
          GameObject* g = s.CreateObject("Shot");
          g->SetLayer(15);
          g->AddComponent<SphereCollider>()->radius = kShotRadius;
          auto* rb = g->AddComponent<Rigidbody>();
          rb->SetMass(0.02f);
          rb->SetUseGravity(false);
          rb->SetContinuous(true);
          shots.push_back(g);
          shotDirs.push_back(ShotDirection(rng));
          Launch(i, 20.0f * rng.Next());
        }
    });
    world = &scene->System<PhysicsWorld>();
    world->SyncTransforms();
  }

  void Launch(int i, float along) {
    GameObject* g = shots[static_cast<size_t>(i)];
    g->transform().SetPosition(kMuzzle + shotDirs[static_cast<size_t>(i)] * along);
    g->GetComponent<Rigidbody>()->SetVelocity(shotDirs[static_cast<size_t>(i)] * kShotSpeed);
  }

  // What the animators and the weapon do between steps.
  void Animate() {
    t += kDt;
    for (int e = 0; e < static_cast<int>(roots.size()); ++e) {
      roots[static_cast<size_t>(e)]->transform().SetLocalPosition(EnemyAt(e, t));
      const auto& own = parts[static_cast<size_t>(e)];
      for (size_t k = 0; k < own.size(); ++k) {
        const PartDef& p = Parts()[k];
        if (p.swing != 0) own[k]->transform().SetLocalEulerAngles({SwingAt(p, e, t), 0, 0});
      }
    }
    for (int i = 0; i < static_cast<int>(shots.size()); ++i) {
      Rigidbody* rb = shots[static_cast<size_t>(i)]->GetComponent<Rigidbody>();
      const Vec3 p = shots[static_cast<size_t>(i)]->transform().position();
      if (glm::length(rb->velocity()) < 1.0f || p.z > 26.0f || p.y < -1.0f) Launch(i, 2.0f * rng.Next());
    }
  }

  // Thirty steps before measuring: the pools, pair caches and sleeping states settle.
  void WarmUp() {
    for (int i = 0; i < 30; ++i) {
      Animate();
      world->FixedStep(*scene, kDt);
    }
  }

  ~EngineStage() {
    engine.reset();
    Physics::ResetLayerCollisions();
  }
};

void BM_AimRay(benchmark::State& state) {
  EngineStage stage(false);
  stage.Animate();
  stage.world->SyncTransforms();
  Lcg rng;
  int hits = 0;
  for (auto _ : state) {
    const Vec3 dir = glm::normalize(Vec3(-0.25f + 0.5f * rng.Next(), -0.05f + 0.1f * rng.Next(), 1.0f));
    RaycastHit hit;
    hits += stage.world->Raycast({0, 1.5f, 0}, dir, 13.0f, (1 << 17) | (1 << 24), hit) ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_rate"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AimRay);

// The first query of a frame also brings every moved transform into the simulation.
void BM_AimRayAfterAnimation(benchmark::State& state) {
  EngineStage stage(false);
  for (auto _ : state) {
    state.PauseTiming();
    stage.Animate();
    state.ResumeTiming();
    stage.world->SyncTransforms();
    RaycastHit hit;
    benchmark::DoNotOptimize(stage.world->Raycast({0, 1.5f, 0}, {0, 0, 1}, 13.0f, (1 << 17) | (1 << 24), hit));
  }
}
BENCHMARK(BM_AimRayAfterAnimation)->Unit(benchmark::kMicrosecond);

void BM_WalkingStageStep(benchmark::State& state) {
  EngineStage stage(true);
  stage.WarmUp();
  HORDE_RESTART_COUNTS();
  long long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stage.Animate();
    const long long before = gAllocations.load();
    state.ResumeTiming();
    stage.world->FixedStep(*stage.scene, kDt);
    state.PauseTiming();
    allocations += gAllocations.load() - before;
    state.ResumeTiming();
  }
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["touching_pairs"] = benchmark::Counter(static_cast<double>(stage.world->touchingPairCount()));
}
BENCHMARK(BM_WalkingStageStep)->Unit(benchmark::kMicrosecond);

// The same step with only the library's share timed: stepSimulation, which brings the moved
// bodies' bounds up to date and runs the engine's sweeps of continuous bodies and its trigger
// answers from its callbacks. The rest of the step, the engine layer's own bookkeeping (touches
// and events included), runs untimed; the difference from BM_WalkingStageStep is that
// bookkeeping's cost.
void BM_WalkingStageLibraryShare(benchmark::State& state) {
  EngineStage stage(true);
  stage.WarmUp();
  PhysicsWorld::Impl& w = stage.world->impl();
  for (auto _ : state) {
    state.PauseTiming();
    stage.Animate();
    w.CheckAndSyncPoses(false);
    state.ResumeTiming();
    w.Simulate(kDt);
    state.PauseTiming();
    w.CollectTouches();
    w.WriteBack();
    w.Diff();
    w.Deliver();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WalkingStageLibraryShare)->Unit(benchmark::kMicrosecond);

// The walking-stage step split in one run, each part timed by the clock around it (mirrors
// PhysicsWorld::Impl::Step). What counts as which:
// - library_us: stepSimulation. Besides the library's own work (bounding boxes, pairs, contact
//   points, kinematic velocities, the solver) it runs the engine's callbacks that stand in for
//   library work any integration needs: the projectiles' sweeps (the bare-library run below does
//   them with the library's sweeps, at many times the cost) and the trigger answers (yes or no
//   for a trigger and a collider, where the library would search for contact points). Those
//   callbacks only write down what they found, one short record each, as the library writes its
//   contact points; none of the engine's touch bookkeeping runs inside the library's step.
// - engine_us: all the rest of the engine layer's step: field and structure checks, transforms
//   into the simulation, the step's touches made from the contact manifolds and the callbacks'
//   records (eligibility, pair keys), poses written back, the touch diff and event delivery.
// engine_share_pct = engine_us / library_us, the engine layer's cost on top of the library's.
// The parts are timed in this thread's processor time, as the CPU column is, so that other work
// on the machine does not land in either part, each less the cost of reading that clock.
double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// What reading that clock adds to the interval between two reads (a system call on some
// machines, about a microsecond): taken off each timed part, so that the part timed in two
// pieces (the engine's) is not charged twice the clock's cost.
double ClockCost() {
  constexpr int kReads = 2000;
  const double start = ThreadMicros();
  for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(ThreadMicros());
  return (ThreadMicros() - start) / (kReads + 1);
}

void BM_WalkingStageSplit(benchmark::State& state) {
  EngineStage stage(true);
  stage.WarmUp();
  PhysicsWorld::Impl& w = stage.world->impl();
  const double clock = ClockCost();
  double library = 0, engine = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stage.Animate();
    state.ResumeTiming();
    const double t0 = ThreadMicros();
    w.CheckAndSyncPoses(false);
    const double t1 = ThreadMicros();
    w.Simulate(kDt);
    const double t2 = ThreadMicros();
    w.CollectTouches();
    w.WriteBack();
    w.Diff();
    w.Deliver();
    const double t3 = ThreadMicros();
    library += t2 - t1 - clock;
    engine += (t1 - t0 - clock) + (t3 - t2 - clock);
  }
  const double n = static_cast<double>(state.iterations());
  const double lib = library / n;
  const double eng = engine / n;
  state.counters["library_us"] = benchmark::Counter(lib);
  state.counters["engine_us"] = benchmark::Counter(eng);
  state.counters["engine_share_pct"] = benchmark::Counter(lib > 0 ? 100.0 * eng / lib : 0.0);
  state.counters["clock_read_us"] = benchmark::Counter(clock);
  state.SetLabel(
      "library = stepSimulation with the engine's sweeps and trigger answers in it; engine = the rest, touch "
      "bookkeeping included");
}
BENCHMARK(BM_WalkingStageSplit)->Unit(benchmark::kMicrosecond);

// Where the engine layer's part of the walking-stage step goes, each piece timed by the clock
// around it as in BM_WalkingStageSplit (the clock reads add a little to each).
void BM_WalkingStageEngineParts(benchmark::State& state) {
  EngineStage stage(true);
  stage.WarmUp();
  PhysicsWorld::Impl& w = stage.world->impl();
  const double clock = ClockCost();
  double checks = 0, sync = 0, touches = 0, writeBack = 0, events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stage.Animate();
    state.ResumeTiming();
    const double t0 = ThreadMicros();
    w.CheckFieldChanges();
    w.Flush();
    const double t1 = ThreadMicros();
    w.SyncPoses(false);
    if (w.structureDirty) w.Flush();
    const double t2 = ThreadMicros();
    w.Simulate(kDt);
    const double t3 = ThreadMicros();
    w.CollectTouches();
    const double t4 = ThreadMicros();
    w.WriteBack();
    const double t5 = ThreadMicros();
    w.Diff();
    w.Deliver();
    const double t6 = ThreadMicros();
    checks += t1 - t0 - clock;
    sync += t2 - t1 - clock;
    touches += t4 - t3 - clock;
    writeBack += t5 - t4 - clock;
    events += t6 - t5 - clock;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["checks_us"] = benchmark::Counter(checks / n);
  state.counters["sync_us"] = benchmark::Counter(sync / n);
  state.counters["touches_us"] = benchmark::Counter(touches / n);
  state.counters["write_back_us"] = benchmark::Counter(writeBack / n);
  state.counters["diff_events_us"] = benchmark::Counter(events / n);
}
BENCHMARK(BM_WalkingStageEngineParts)->Unit(benchmark::kMicrosecond);

// A hand-written integration on the library alone: library sweeps, library trigger tests.
void BM_WalkingStageBareLibrary(benchmark::State& state) {
  RawStage stage;
  for (int i = 0; i < 30; ++i) {
    stage.Animate();
    stage.Step();
  }
  for (auto _ : state) {
    state.PauseTiming();
    stage.Animate();
    state.ResumeTiming();
    stage.Step();
  }
}
BENCHMARK(BM_WalkingStageBareLibrary)->Unit(benchmark::kMicrosecond);

void BM_TwentyRagdollsFalling(benchmark::State& state) {
  std::unique_ptr<EngineStage> stage;
  int steps = 0;
  for (auto _ : state) {
    if (steps % 90 == 0) {
      state.PauseTiming();
      stage.reset();
      stage = std::make_unique<EngineStage>(false, true, 20);
      state.ResumeTiming();
    }
    stage->world->FixedStep(*stage->scene, kDt);
    ++steps;
  }
}
BENCHMARK(BM_TwentyRagdollsFalling)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horde::bench

// HORDE_BENCH_STEPS=n adds a run of the walking-stage step with exactly n timed steps, so that
// instruction counts of two builds under callgrind cover the very same steps.
int main(int argc, char** argv) {
  if (const char* steps = std::getenv("HORDE_BENCH_STEPS"); steps && std::atoi(steps) > 0)
    benchmark::RegisterBenchmark("BM_WalkingStageStep/steps", horde::bench::BM_WalkingStageStep)
        ->Iterations(std::atoi(steps))
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
