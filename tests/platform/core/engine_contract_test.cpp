// The engine's promises to every component, each pinned where a single slip in the scene or the frame
// function would otherwise go unnoticed: the order of one frame, start hooks of components switched
// off before their first frame, delayed calls of components on their way out, and the contract
// checks that stop a misuse with the rule it broke.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/engine.h"
#include "platform/core/frame_system.h"
#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {

namespace {
std::vector<std::string>* gJournal = nullptr;
void Note(std::string what) {
  if (gJournal) gJournal->push_back(std::move(what));
}
}  // namespace

// Writes every hook, routine step and delayed call it receives into the journal.
class OrderProbe : public Component {
  HORDE_COMPONENT(OrderProbe, Component)
 public:
  bool destroySelfInUpdate = false;
  void OnStart() override {
    Note("start");
    StartRoutine(Steps());
  }
  void OnUpdate() override {
    Note("update");
    if (destroySelfInUpdate) scene().Destroy(&gameObject());
  }
  void OnLateUpdate() override { Note("late"); }
  void OnDestroy() override { Note("destroy"); }
  void Call() { Note("delayed"); }
  Routine Steps() {
    for (;;) {
      co_await NextFrame{};
      Note("routine");
    }
  }
};
HORDE_DEFINE_COMPONENT(OrderProbe)
void OrderProbe::Describe(TypeBuilder<OrderProbe>& b) {
  b.Op("Call", &OrderProbe::Call);
}

// Counts its start hooks and delayed calls; its update may destroy a chosen target.
class CallTarget : public Component {
  HORDE_COMPONENT(CallTarget, Component)
 public:
  int starts = 0;
  int calls = 0;
  void OnStart() override { ++starts; }
  void Call() { ++calls; }
};
HORDE_DEFINE_COMPONENT(CallTarget)
void CallTarget::Describe(TypeBuilder<CallTarget>& b) {
  b.Op("Call", &CallTarget::Call);
}

// Runs before the target in the update list and destroys what it is told to, in the same frame as
// the target's delayed call falls due.
class Destroyer : public Component {
  HORDE_COMPONENT(Destroyer, Component)
 public:
  std::function<void()> act;
  void OnUpdate() override {
    if (act) std::exchange(act, nullptr)();
  }
};
HORDE_DEFINE_COMPONENT(Destroyer)
void Destroyer::Describe(TypeBuilder<Destroyer>&) {}

// A module's share of the frame, engine-wide or the scene's own, noting each phase.
class PhaseProbe : public FrameSystem {
 public:
  explicit PhaseProbe(std::string prefix = "") : prefix_(std::move(prefix)) {}
  explicit PhaseProbe(Scene&) : prefix_("scene.") {}
  void SampleInput() override { Note(prefix_ + "input"); }
  void PointerEvents(Scene&) override { Note(prefix_ + "pointer"); }
  void FixedStep(Scene&, float) override { Note(prefix_ + "fixed"); }
  void Navigation(Scene&, float) override { Note(prefix_ + "navigation"); }
  void Callbacks(Scene&) override { Note(prefix_ + "callbacks"); }
  void Tweens(Scene&, float, float) override { Note(prefix_ + "tweens"); }
  void Animators(Scene&, float, float) override { Note(prefix_ + "animators"); }
  void Render(Scene&) override { Note(prefix_ + "render"); }

 private:
  std::string prefix_;
};

namespace {

struct EngineContractTest : ::testing::Test {
  std::vector<std::string> journal;
  test::TestWorld world;
  EngineContractTest() { gJournal = &journal; }
  ~EngineContractTest() override { gJournal = nullptr; }
};

TEST_F(EngineContractTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
  PhaseProbe engineWide("engine.");
  world.engine().AddSystem(&engineWide);
  OrderProbe* probe = nullptr;
  world.Start([&](Scene& s) {
    s.System<PhaseProbe>();
    probe = s.CreateObject("P")->AddComponent<OrderProbe>();
  });
  world.Frames(1);  // the start hook and the routine's first step
  probe->Invoke("Call", 0.0f);
  probe->destroySelfInUpdate = true;
  journal.clear();
  world.Frames(1);
  world.engine().RemoveSystem(&engineWide);
  // One fixed step per frame at the test world's 60 Hz step.
  const std::vector<std::string> expected = {"engine.input",     "engine.pointer",   "scene.pointer",   "engine.fixed",
                                             "scene.fixed",      "scene.navigation", "update",          "routine",
                                             "engine.callbacks", "scene.tweens",     "scene.animators", "late",
                                             "engine.render",    "scene.render",     "destroy"};
  EXPECT_EQ(journal, expected) << "the delayed call is due this frame but its object was queued for destruction "
                                  "in its update, so it must not run";
}

TEST_F(EngineContractTest, DelayedCallRunsBetweenRoutinesAndCallbacks) {
  PhaseProbe engineWide("engine.");
  world.engine().AddSystem(&engineWide);
  OrderProbe* probe = nullptr;
  world.Start([&](Scene& s) { probe = s.CreateObject("P")->AddComponent<OrderProbe>(); });
  world.Frames(1);
  probe->Invoke("Call", 0.0f);
  journal.clear();
  world.Frames(1);
  world.engine().RemoveSystem(&engineWide);
  const std::vector<std::string> expected = {"engine.input",     "engine.pointer", "engine.fixed",
                                             "update",           "routine",        "delayed",
                                             "engine.callbacks", "late",           "engine.render"};
  EXPECT_EQ(journal, expected);
}

TEST_F(EngineContractTest, ComponentSwitchedOffBeforeItsFirstFrameGetsItsStartOnlyWhenSwitchedOn) {
  GameObject* g = nullptr;
  world.Start([&](Scene& s) { g = s.CreateObject("G"); });
  world.Frames(1);
  // Added to a live object: its start is queued for the next frame; switched off before that frame.
  auto* c = g->AddComponent<CallTarget>();
  c->SetEnabled(false);
  world.Frames(2);
  EXPECT_EQ(c->starts, 0) << "a component switched off before its first frame gets no start hook";
  c->SetEnabled(true);
  world.Frames(2);
  EXPECT_EQ(c->starts, 1) << "switched on, it starts once";
}

// A delayed call falls due in the frame in which, earlier in that frame, its component goes.
struct DelayedCallCase {
  const char* name;
  // What the destroyer queues: nothing, the component, its object, the object's parent.
  enum class Gone { Nothing, Component, Object, Parent } gone;
  int callsExpected;
};

class DelayedCallOnTheWayOut : public EngineContractTest, public ::testing::WithParamInterface<DelayedCallCase> {};

TEST_P(DelayedCallOnTheWayOut, RunsOnlyWhileItsComponentStays) {
  const DelayedCallCase& k = GetParam();
  Destroyer* destroyer = nullptr;
  CallTarget* target = nullptr;
  GameObject* parent = nullptr;
  world.Start([&](Scene& s) {
    destroyer = s.CreateObject("Destroyer")->AddComponent<Destroyer>();
    parent = s.CreateObject("Parent");
    target = s.CreateObject("Target", parent)->AddComponent<CallTarget>();
  });
  world.Frames(1);
  Scene& scene = world.scene();
  target->Invoke("Call", 0.0f);  // due in the next frame, after its updates
  switch (k.gone) {
    case DelayedCallCase::Gone::Nothing:
      break;
    case DelayedCallCase::Gone::Component:
      destroyer->act = [&] { scene.Destroy(target); };
      break;
    case DelayedCallCase::Gone::Object:
      destroyer->act = [&] { scene.Destroy(&target->gameObject()); };
      break;
    case DelayedCallCase::Gone::Parent:
      destroyer->act = [&] { scene.Destroy(parent); };
      break;
  }
  Handle<CallTarget> alive(target);
  int calls = -1;
  // Read the count in the frame's late update, before the destroy queue is flushed.
  struct LateReader : FrameSystem {
    Handle<CallTarget>* target;
    int* out;
    void Render(Scene&) override { *out = *target ? (*target)->calls : -1; }
  } reader;
  reader.target = &alive;
  reader.out = &calls;
  world.engine().AddSystem(&reader);
  world.Frames(1);
  world.engine().RemoveSystem(&reader);
  EXPECT_EQ(calls, k.callsExpected);
  EXPECT_EQ(static_cast<bool>(alive), k.gone == DelayedCallCase::Gone::Nothing);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedCallOnTheWayOut,
                         ::testing::Values(DelayedCallCase{"kept", DelayedCallCase::Gone::Nothing, 1},
                                           DelayedCallCase{"component_destroyed", DelayedCallCase::Gone::Component, 0},
                                           DelayedCallCase{"object_destroyed", DelayedCallCase::Gone::Object, 0},
                                           DelayedCallCase{"parent_destroyed", DelayedCallCase::Gone::Parent, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Contract checks: each misuse stops the program with the rule it broke.
struct MisuseCase {
  const char* name;
  std::function<void(test::TestWorld&)> misuse;
  const char* rule;
};

class ContractCheck : public ::testing::TestWithParam<MisuseCase> {};

class MakesAnObjectWhenDestroyed : public Component {
  HORDE_COMPONENT(MakesAnObjectWhenDestroyed, Component)
 public:
  void OnDestroy() override { scene().CreateObject("Late"); }
};
HORDE_DEFINE_COMPONENT(MakesAnObjectWhenDestroyed)
void MakesAnObjectWhenDestroyed::Describe(TypeBuilder<MakesAnObjectWhenDestroyed>&) {}

class Stepper : public Component {
  HORDE_COMPONENT(Stepper, Component)
 public:
  Routine Wait() { co_await NextFrame{}; }
};
HORDE_DEFINE_COMPONENT(Stepper)
void Stepper::Describe(TypeBuilder<Stepper>&) {}

TEST_P(ContractCheck, StopsWithTheRuleItBroke) {
  if (!HORDE_CONTRACT_CHECKS) GTEST_SKIP() << "contract checks are compiled out of this build";
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  const MisuseCase& k = GetParam();
  EXPECT_DEATH(
      {
        test::TestWorld world;
        k.misuse(world);
      },
      k.rule);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContractCheck,
    ::testing::Values(MisuseCase{"handle_of_a_destroyed_object",
                                 [](test::TestWorld& w) {
                                   GameObject* g = nullptr;
                                   w.Start([&](Scene& s) { g = s.CreateObject("G"); });
                                   Handle<GameObject> h(g);
                                   w.scene().Destroy(g);
                                   w.Frames(1);
                                   (void)h->name;
                                 },
                                 "a handle is dereferenced only while its object lives"},
                      MisuseCase{"object_made_during_teardown",
                                 [](test::TestWorld& w) {
                                   w.Start([&](Scene& s) {
                                     s.CreateObject("G")->AddComponent<MakesAnObjectWhenDestroyed>();
                                   });
                                   w.Frames(1);
                                   w.Start([](Scene&) {});  // the old scene is torn down
                                 },
                                 "no object is created in a scene being torn down"},
                      MisuseCase{"routine_in_another_scene",
                                 [](test::TestWorld& w) {
                                   Stepper* c = nullptr;
                                   w.Start([&](Scene& s) { c = s.CreateObject("G")->AddComponent<Stepper>(); });
                                   w.Frames(1);
                                   Scene other(&w.engine(), "other", -1);
                                   other.StartRoutine(*c, c->Wait());
                                 },
                                 "a routine runs in its owner's own scene"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace horde
