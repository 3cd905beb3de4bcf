// The frame's per-phase timings: time spent in one phase is booked to that phase, not to a
// neighbour, and the whole frame covers every phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {

namespace {

// Names the one phase that is made slow in a measured frame, so a case can tell its own time from
// that of its neighbours.
enum class Slow { None, Physics, Updates, Routines, DelayedCalls, LateUpdates, Render };

// Holds the thread for a while; a busy wait, so the time is spent whatever the scheduler does.
void Spin(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
  }
}

constexpr double kSpin = 0.004;

// Read by both the component and the system, and set by the test for one measured frame at a time;
// while it is None no hook spins.
Slow gSlow = Slow::None;

}  // namespace

class SlowHooks : public Component {
  HORDE_COMPONENT(SlowHooks, Component)
 public:
  void OnStart() override { StartRoutine(EveryFrame()); }
  void OnUpdate() override {
    if (gSlow == Slow::Updates) Spin(kSpin);
    // Queued with zero delay, so the spin lands in the delayed calls phase of the same frame;
    // calling Late() directly would book it to updates.
    if (gSlow == Slow::DelayedCalls) Invoke("Late", 0.0f);
  }
  void OnLateUpdate() override {
    if (gSlow == Slow::LateUpdates) Spin(kSpin);
  }
  void Late() { Spin(kSpin); }
  Routine EveryFrame() {
    for (;;) {
      // Waits before the first look at gSlow, so the part ahead of the first wait does no work
      // wherever it runs.
      co_await NextFrame{};
      if (gSlow == Slow::Routines) Spin(kSpin);
    }
  }
};
HORDE_DEFINE_COMPONENT(SlowHooks)
void SlowHooks::Describe(TypeBuilder<SlowHooks>& b) {
  b.Op("Late", &SlowHooks::Late);
}

namespace {

class SlowSystem : public FrameSystem {
 public:
  void FixedStep(Scene&, float) override {
    if (gSlow == Slow::Physics) Spin(kSpin);
  }
  void Render(Scene&) override {
    if (gSlow == Slow::Render) Spin(kSpin);
  }
};

TEST(FrameTimings, EachPhaseIsBookedWhereItsTimeWasSpent) {
  test::TestWorld world;
  SlowSystem system;
  world.engine().AddSystem(&system);
  world.Start([](Scene& s) { s.CreateObject("Slow")->AddComponent<SlowHooks>(); });
  // Lets the start hook run and park the routine at its wait, so the measured frames hold no
  // one-off start work.
  world.Frames(2);
  const struct {
    Slow slow;
    const char* name;
    double FrameTimings::*phase;
  } cases[] = {
      {Slow::Physics, "physics", &FrameTimings::physics},
      {Slow::Updates, "updates", &FrameTimings::updates},
      {Slow::Routines, "routines", &FrameTimings::routines},
      {Slow::DelayedCalls, "delayed calls", &FrameTimings::delayedCalls},
      {Slow::LateUpdates, "late updates", &FrameTimings::lateUpdates},
      {Slow::Render, "render", &FrameTimings::render},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gSlow = c.slow;
    world.Frames(1);
    gSlow = Slow::None;
    const FrameTimings& t = world.engine().lastFrameTimings();
    // With no step in this frame the physics case would never spin; with two it would spin twice.
    EXPECT_EQ(t.fixedSteps, 1);
    EXPECT_GE(t.*c.phase, kSpin);
    for (const auto& other : cases) {
      if (other.phase != c.phase) {
        EXPECT_LT(t.*other.phase, t.*c.phase) << other.name;
      }
    }
    EXPECT_LT(t.navigation, t.*c.phase);
    EXPECT_LT(t.animators, t.*c.phase);
    EXPECT_GE(t.rest(), 0.0);
    // A lower bound, not an equality: the total may also hold time that none of these terms
    // claims.
    EXPECT_GE(t.total, t.physics + t.navigation + t.gameCode() + t.animators + t.render);
  }
  // system is declared after world and so is destroyed first; it has to leave the engine while
  // both still exist.
  world.engine().RemoveSystem(&system);
}

}  // namespace
}  // namespace horde
