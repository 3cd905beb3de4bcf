// Time scale, routines and delayed calls on the fixed headless step.
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {

// Finished waits and fired calls leave "what@frame" entries, so a test can check their order as
// well as the exact frame.
class Timer : public Component {
  HORDE_COMPONENT(Timer, Component)
 public:
  std::vector<std::string> events;
  int fired = 0;
  void Fire() {
    ++fired;
    events.push_back("fire@" + std::to_string(Time::frameCount()));
  }
  void Mark(std::string what) { events.push_back(what + "@" + std::to_string(Time::frameCount())); }

  // The entry before the first co_await shows how far the body runs when it is started: "begin" is
  // there before a frame has passed.
  Routine GameWait(float s) {
    Mark("begin");
    co_await WaitSeconds{s};
    Mark("game");
  }
  Routine RealWait(float s) {
    co_await WaitRealSeconds{s};
    Mark("real");
  }
  Routine Frames() {
    co_await NextFrame{};
    Mark("f1");
    co_await NextFrame{};
    Mark("f2");
  }
  Routine Child() {
    co_await WaitSeconds{0.1f};
    Mark("child");
  }
  Routine Parent() {
    co_await Child();
    Mark("parent");
  }
  // Has no end of its own, so it runs until something stops it; it counts in fired, as Fire does,
  // but leaves no event.
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      ++fired;
    }
  }
};
HORDE_DEFINE_COMPONENT(Timer)
void Timer::Describe(TypeBuilder<Timer>& b) {
  b.Op("Fire", &Timer::Fire);
}

// A subclass inherits the operation names of its base.
class DerivedTimer : public Timer {
  HORDE_COMPONENT(DerivedTimer, Timer)
};
// Describes no operation of its own, so "Fire" can only be reached through Timer's description.
HORDE_DEFINE_COMPONENT(DerivedTimer)
void DerivedTimer::Describe(TypeBuilder<DerivedTimer>&) {}

namespace {

struct TimingTest : ::testing::Test {
  test::TestWorld world;
  Timer* timer = nullptr;
  GameObject* obj = nullptr;
  void SetUp() override {
    world.Start([&](Scene& s) {
      obj = s.CreateObject("T");
      timer = obj->AddComponent<Timer>();
    });
    world.Frames(1);
  }
};

TEST_F(TimingTest, RoutineRunsAtOnceToItsFirstWait) {
  timer->StartRoutine(timer->GameWait(0.5f));
  ASSERT_EQ(timer->events.size(), 1u) << "the first step runs inside StartRoutine";
  world.Frames(29);  // 29/60 s < 0.5 s
  EXPECT_EQ(timer->events.size(), 1u);
  // 30 steps give 30/60 = 0.5 s: the wait ends on the frame that reaches its length, not on the
  // one after.
  world.Frames(1);
  EXPECT_EQ(timer->events.size(), 2u);
}

TEST_F(TimingTest, GameTimeWaitsStandStillAtTimeScaleZeroButRealTimeWaitsDoNot) {
  timer->StartRoutine(timer->GameWait(0.2f));
  timer->StartRoutine(timer->RealWait(0.2f));
  timer->Invoke("Fire", 0.2f);
  // Set after the waits began, so the scale must act on waits already pending. The second that
  // follows adds only "real"; the 0.25 s at scale 1 then covers the untouched 0.2 s of both
  // game-time waits, adding "game" and "fire" for 4 events.
  Time::SetTimeScale(0.0f);
  world.Seconds(1.0);
  EXPECT_EQ(timer->fired, 0);
  ASSERT_EQ(timer->events.size(), 2u);
  EXPECT_EQ(timer->events[1].substr(0, 4), "real");
  Time::SetTimeScale(1.0f);
  world.Seconds(0.25);
  EXPECT_EQ(timer->fired, 1);
  EXPECT_EQ(timer->events.size(), 4u);
}

TEST_F(TimingTest, HalfTimeScaleDoublesTheWait) {
  Time::SetTimeScale(0.5f);
  timer->Invoke("Fire", 1.0f);
  // 1.9 s at half speed is 0.95 s of game time, short of 1; 2.05 s gives 1.025 s, past it.
  world.Seconds(1.9);
  EXPECT_EQ(timer->fired, 0);
  world.Seconds(0.15);
  EXPECT_EQ(timer->fired, 1);
}

TEST_F(TimingTest, NextFrameAdvancesOneStepPerFrame) {
  const long long start = Time::frameCount();
  timer->StartRoutine(timer->Frames());
  world.Frames(2);
  ASSERT_EQ(timer->events.size(), 2u);
  EXPECT_EQ(timer->events[0], "f1@" + std::to_string(start + 1));
  EXPECT_EQ(timer->events[1], "f2@" + std::to_string(start + 2));
}

TEST_F(TimingTest, ParentResumesAfterItsChildRoutine) {
  timer->StartRoutine(timer->Parent());
  world.Seconds(0.5);
  ASSERT_EQ(timer->events.size(), 2u);
  EXPECT_EQ(timer->events[0].substr(0, 5), "child");
  EXPECT_EQ(timer->events[1].substr(0, 6), "parent");
}

TEST_F(TimingTest, RoutinesStopWhenTheObjectIsHiddenButDelayedCallsStillFire) {
  timer->StartRoutine(timer->Forever());
  timer->Invoke("Fire", 0.1f);
  world.Frames(3);
  // 3 frames are 0.05 s, so the count so far is the routine's alone and the call due at 0.1 s is
  // still open.
  const int before = timer->fired;
  obj->SetActive(false);
  world.Seconds(0.2);
  EXPECT_EQ(timer->fired, before + 1) << "the routine stopped, the delayed call fired";
  obj->SetActive(true);
  world.Frames(3);
  EXPECT_EQ(timer->fired, before + 1) << "a stopped routine does not come back";
}

TEST_F(TimingTest, DestroyCancelsDelayedCalls) {
  timer->Invoke("Fire", 0.1f);
  Handle<Timer> h(timer);
  world.scene().Destroy(obj);
  // Runs well past the 0.1 s due time, when a call left pending would reach a destroyed component.
  world.Seconds(0.3);
  EXPECT_FALSE(h);
}

TEST_F(TimingTest, CancelAndIsInvokingAndRepeating) {
  timer->Invoke("Fire", 0.5f);
  EXPECT_TRUE(timer->IsInvoking("Fire"));
  timer->CancelInvoke("Fire");
  EXPECT_FALSE(timer->IsInvoking("Fire"));
  timer->InvokeRepeating("Fire", 0.1f, 0.1f);
  // Calls fall at 0.1, 0.2, 0.3, 0.4 and 0.5 s; stopping at 0.55 keeps the rounding of a step from
  // changing the count. The cancelled call was due at 0.5 s and would have made it 6.
  world.Seconds(0.55);
  EXPECT_EQ(timer->fired, 5);
}

TEST_F(TimingTest, UnknownOperationNameIsLoggedAndIgnored) {
  timer->Invoke("NoSuchThing", 0.0f);
  world.Frames(1);
  EXPECT_TRUE(Log::CapturedContains("no operation named 'NoSuchThing'"));
}

TEST_F(TimingTest, DerivedClassesCallTheirBasesOperationsByName) {
  auto* d = world.scene().CreateObject("D")->AddComponent<DerivedTimer>();
  d->Invoke("Fire", 0.0f);
  world.Frames(1);
  EXPECT_EQ(d->fired, 1);
}

TEST(RandomTest, DrawRangesHonourTheirEnds) {
  Random::Seed(7);
  bool sawLow = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "the integer upper bound is excluded";
    const float f = Random::Range(2.0f, 2.5f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 2.5f);
    sawLow |= (v == 0);
  }
  EXPECT_TRUE(sawLow);
  // An empty integer range gives its lower end, although the upper bound is otherwise excluded.
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::Seed(99);
  const float a = Random::Value();
  Random::Seed(99);
  EXPECT_EQ(a, Random::Value()) << "one seed replays the same draws";
}

}  // namespace
}  // namespace horde
