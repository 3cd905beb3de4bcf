// Frame cost of 200 animators with three layers each (locomotion blend, actions, overlay), driven
// the way the character and the zombies drive theirs: damped floats and bools every frame, a
// trigger and a cross-fade every few frames, events reaching a component. Counts heap allocations
// per frame through a replaced global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/controller_builder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

// The replacement pairs malloc with free on purpose.
#include "allocation_counter.h"

namespace horde {
namespace {

// Measures what one engine frame costs, in time and heap allocations, with many animators on one
// shared three-layer controller. BenchController builds that controller, and BM_AnimatorsFrame
// gives each rig an Animator and a Receiver, then alternates its drive step, which writes the
// parameters, with engine.Tick, which acts on them. Animation events come back by name through the
// operations that Receiver::Describe registers, and their totals show that the reload path really
// ran. A warm-up precedes the baseline readings, so first-time allocations stay out of the result.
class Receiver : public Component {
  HORDE_COMPONENT(Receiver, Component)
 public:
  int fills = 0, ends = 0;
  void Fill(int) { ++fills; }
  void End() { ++ends; }
};
HORDE_DEFINE_COMPONENT(Receiver)
void Receiver::Describe(TypeBuilder<Receiver>& b) {
  b.Op("OnAmmunitionFill", &Receiver::Fill).Op("OnAnimationEndedReload", &Receiver::End);
}

// Starts and ends on the same rest key, with the offset and turn reached halfway at 0.5, so a
// looping motion closes without a jump.
std::vector<PoseKey> Swing(float x, float yaw) {
  return {PoseKey{0.0f, Vec3{0, 0, 0}, math::Euler(0, 0, 0)}, PoseKey{0.5f, Vec3{x, 0, 0}, math::Euler(0, yaw, 0)},
          PoseKey{1.0f, Vec3{0, 0, 0}, math::Euler(0, 0, 0)}};
}

std::unique_ptr<AnimatorController> BenchController() {
  using B = ControllerBuilder;
  // Track names here have to match the child objects BM_AnimatorsFrame creates under each rig, and
  // event names have to match the operations of Receiver.
  B b("bench");
  b.Float("Movement").Float("Aiming").Bool("Reloading").Trigger("Fire");
  // Movement selects between the motions at 0 and 1. Since drive damps the value from one end to
  // the other, many frames blend both motions.
  b.Layer("Base Layer").State("Locomotion", 1.0f, true).BlendBy("Movement");
  b.Motion(0.0f).Track("LeftArm", Swing(0.05f, 5)).Track("RightArm", Swing(0.05f, -5));
  b.Motion(1.0f).Track("LeftArm", Swing(0.2f, 20)).Track("RightArm", Swing(0.2f, -20)).Track("Head", Swing(0.02f, 3));
  b.Layer("Layer Actions").State("Default").State("Reload", 1.5f);
  b.Track("WeaponPivot", Swing(0.1f, 30)).EventInt(0.6f, "OnAmmunitionFill", 30).Event(0.95f, "OnAnimationEndedReload");
  b.Transition("Default", "Reload", {B::If("Reloading")}, 0.1f);
  b.ExitTransition("Reload", "Default", 1.0f, 0.1f);
  b.Layer("Layer Overlay").State("Default").State("Fire", 0.2f).Track("WeaponPivot", Swing(-0.05f, -4), true, false);
  b.AnyTransition("Fire", {B::If("Fire")}, 0.05f, true);
  b.ExitTransition("Fire", "Default", 1.0f, 0.05f);
  return b.Build();
}

void BM_AnimatorsFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Log::SetLevel(LogLevel::Error);
  // Stays the owner while the animators get a bare pointer. It is declared before the engine, so
  // it is destroyed after it.
  auto controller = BenchController();
  Engine engine;
  std::vector<Animator*> animators;
  std::vector<Receiver*> receivers;
  auto events = [&] {
    long long n = 0;
    for (Receiver* r : receivers) n += r->fills + r->ends;
    return n;
  };
  engine.StartScene("bench", [&](Scene& s) {
    for (int i = 0; i < count; ++i) {
      GameObject* rig = s.CreateObject("Rig");
      for (const char* part : {"LeftArm", "RightArm", "Head", "WeaponPivot"}) s.CreateObject(part, rig);
      auto* a = rig->AddComponent<Animator>();
      a->controller = controller.get();
      receivers.push_back(rig->AddComponent<Receiver>());
      animators.push_back(a);
    }
  });
  // Hashed at compile time, so the measured loop does no string work for its parameters.
  static constexpr int kMovement = Animator::Hash("Movement");
  static constexpr int kAiming = Animator::Hash("Aiming");
  static constexpr int kReloading = Animator::Hash("Reloading");
  static constexpr int kFire = Animator::Hash("Fire");
  long long frame = 0;
  auto drive = [&] {
    for (int i = 0; i < count; ++i) {
      Animator* a = animators[i];
      // The target flips every 90 frames and neighbours are opposed: at frame 0 animator 0 heads
      // for 0 and animator 1 for 1, and at frame 90 they swap.
      a->SetFloat(kMovement, (frame / 90 + i) % 2 ? 1.0f : 0.0f, 0.2f, 1.0f / 60.0f);
      a->SetFloat(kAiming, 0.5f, 0.1f, 1.0f / 60.0f);
      // True for 5 frames out of 240, shifted by one frame per animator so that the reloads are
      // spread out instead of starting together.
      a->SetBool(kReloading, (frame + i) % 240 < 5);
      // With 200 animators, 22 or 23 of them fire in a frame, and each one fires again 9 frames
      // later.
      if ((frame + i) % 9 == 0) a->SetTrigger(kFire);
    }
    ++frame;
  };
  for (int i = 0; i < 600; ++i) {  // warm up: every state, transition and event has run once
    drive();
    engine.Tick();
  }
  // Both baselines are read after the warm-up, because the receivers and the allocation counter
  // have been running since the start.
  const long long eventsBefore = events();
  const long long before = test::AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    drive();
    engine.Tick();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(test::AllocationCount() - before) / static_cast<double>(frames));
  state.counters["events_per_frame"] =
      benchmark::Counter(static_cast<double>(events() - eventsBefore) / static_cast<double>(frames));
  state.counters["animators"] = count;
}
BENCHMARK(BM_AnimatorsFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horde

BENCHMARK_MAIN();
