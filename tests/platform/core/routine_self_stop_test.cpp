// A routine that hides its own object, or stops itself, from inside its step: the step runs on to
// its next wait and the routine then ends; nothing of it runs again and its frame is freed once
// (the address sanitizer build and valgrind see a use after free if it is freed while running).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {

class SelfStopper : public Component {
  HORDE_COMPONENT(SelfStopper, Component)
 public:
  std::vector<std::string> steps;
  RoutineId own;
  // Locals live in the coroutine frame: touching them after the stop shows a freed frame.
  Routine HideSelfThenGoOn(bool hideInFirstStep) {
    std::string label = "hide";
    if (!hideInFirstStep) co_await NextFrame{};
    gameObject().SetActive(false);
    steps.push_back(label + " after");
    co_await NextFrame{};
    steps.push_back("never");
  }
  Routine StopSelf() {
    std::string label = "stop";
    co_await NextFrame{};
    scene().StopRoutine(*this, own);
    steps.push_back(label + " after");
    co_await WaitSeconds{0.1f};
    steps.push_back("never");
  }
};
HORDE_DEFINE_COMPONENT(SelfStopper)
void SelfStopper::Describe(TypeBuilder<SelfStopper>&) {}

namespace {

TEST(RoutineSelfStop, HidingOrStoppingFromInsideTheStepEndsTheRoutineAfterThatStep) {
  struct Case {
    const char* name;
    int kind;  // 0 hide in the first step (started from outside), 1 hide in a later step, 2 stop itself
    const char* expected;
  };
  const Case cases[] = {{"hide in first step", 0, "hide after"},
                        {"hide in later step", 1, "hide after"},
                        {"stop itself", 2, "stop after"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld world;
    SelfStopper* s = nullptr;
    world.Start([&](Scene& scene) { s = scene.CreateObject("S")->AddComponent<SelfStopper>(); });
    world.Frames(1);
    if (c.kind == 2)
      s->own = s->StartRoutine(s->StopSelf());
    else
      s->StartRoutine(s->HideSelfThenGoOn(c.kind == 0));
    world.Frames(5);
    s->gameObject().SetActive(true);
    world.Seconds(0.5);
    ASSERT_EQ(s->steps.size(), 1u);
    EXPECT_EQ(s->steps[0], c.expected);
  }
}

}  // namespace
}  // namespace horde
