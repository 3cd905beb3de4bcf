/*
 * Runs tweens in a small test world that advances 60 frames per second, and checks positions,
 * scales and callback counts at exact frames. A test starts a tween through the static Tween
 * calls, steps the world, and compares the target with the value worked out by hand: 15 frames are
 * a quarter of a second, so half of a 0.5 second tween. The fixture offers one box and one shared
 * completion counter. Time scale and the unscaled default are static, so they are restored after
 * each test.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/tween/progress_bar.h"
#include "platform/tween/tween_system.h"
#include "test_world.h"

namespace horde {
namespace {

struct TweenTest : ::testing::Test {
  test::TestWorld world;  // 60 frames per second
  GameObject* box = nullptr;
  int completions = 0;

  TweenTest() {
    world.Start([&](Scene& s) { box = s.CreateObject("Box"); });
  }
  // Both settings outlive the world. A test that stopped time would otherwise leave the scaled
  // tweens of the next test standing still.
  ~TweenTest() override {
    Time::SetTimeScale(1.0f);
    Tween::SetDefaultUnscaled(false);
  }
  Transform& tr() { return box->transform(); }
  std::function<void()> Count() {
    return [this] { ++completions; };
  }
};

TEST_F(TweenTest, MoveIsLinearEndsExactlyOnTheTargetAndCallsBackOnce) {
  tr().SetPosition({1, 0, 0});
  Tween::Move(tr(), {3, 4, 0}, 0.5f).OnComplete(Count());
  // 15 of 30 frames is half way, so x = 1 + 2 * 0.5 = 2 and y = 4 * 0.5 = 2. The end position is
  // compared exactly, since adding up frame times could otherwise leave it slightly off.
  world.Frames(15);  // the frame it starts in counts
  EXPECT_NEAR(tr().position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(tr().position().y, 2.0f, 1e-4f);
  EXPECT_EQ(completions, 0);
  world.Frames(15);
  EXPECT_EQ(tr().position(), (Vec3{3, 4, 0}));
  EXPECT_EQ(completions, 1);
  world.Frames(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, LocalMoveAndScaleWorkInTheParentsSpace) {
  GameObject* child = world.scene().CreateObject("Child", box);
  tr().SetPosition({10, 0, 0});
  // The box stands at x = 10, so a move in world space would end at a different local position
  // than (0, 1, 0).
  Tween::LocalMove(child->transform(), {0, 1, 0}, 0.1f);
  Tween::Scale(tr(), Vec3{0.0f}, 0.1f);
  world.Frames(3);
  EXPECT_NEAR(tr().localScale().x, 0.5f, 1e-4f);
  world.Frames(3);
  EXPECT_EQ(child->transform().localPosition(), (Vec3{0, 1, 0}));
  EXPECT_EQ(tr().localScale(), Vec3{0.0f});
}

TEST_F(TweenTest, JumpPeaksAtItsHeightOverTheLineAndLandsExactlyOnTheTarget) {
  struct Case {
    int jumps;
    float height;
  };
  for (Case c : {Case{1, 1.5f}, Case{2, 0.8f}, Case{3, 1.3f}}) {
    SCOPED_TRACE(c.jumps);
    tr().SetPosition({0, 0, 0});
    const Vec3 target{2.0f, 0.4f, -1.0f};
    Tween::Jump(tr(), target, c.height, c.jumps, 0.6f).OnComplete(Count());
    float highest = -1.0f;
    int landings = 0;
    float previousAbove = 0.0f;
    // 0.6 seconds are 36 frames, so one, two or three jumps take 36, 18 or 12 frames each. The
    // peaks fall on frames 18, 9 and 6, which is why sampling once per frame still finds the full
    // height.
    for (int i = 0; i < 36; ++i) {
      world.Frames(1);
      const Vec3 p = tr().position();
      const float line = 0.4f * p.x / 2.0f;  // the straight line rises with x
      const float above = p.y - line;
      highest = std::max(highest, above);
      // A landing is counted when the height over the line drops from above the tolerance to below
      // it, so staying on the ground is not counted twice.
      if (i > 0 && above < 1e-4f && previousAbove > 1e-4f) ++landings;
      previousAbove = above;
    }
    EXPECT_NEAR(highest, c.height, 1e-3f);
    EXPECT_EQ(landings, c.jumps);
    EXPECT_EQ(tr().position(), target);
  }
  EXPECT_EQ(completions, 3);
}

TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroWhileUnscaledOnesRun) {
  GameObject* coin = world.scene().CreateObject("Coin");
  Tween::Move(tr(), {1, 0, 0}, 0.5f);
  Tween::Move(coin->transform(), {1, 0, 0}, 0.5f).SetUnscaled();
  Time::SetTimeScale(0.0f);
  world.Frames(15);
  EXPECT_FLOAT_EQ(tr().position().x, 0.0f);
  EXPECT_NEAR(coin->transform().position().x, 0.5f, 1e-4f);
  // The new default applies to tweens started from here on. The box's earlier tween stays scaled:
  // it covers only the last 15 frames and ends at 0.5, where switching over would have carried it
  // to 1.
  Tween::SetDefaultUnscaled(true);  // now unscaled unless told otherwise
  GameObject* ring = world.scene().CreateObject("Ring");
  Tween::Move(ring->transform(), {1, 0, 0}, 0.5f);
  world.Frames(15);
  EXPECT_NEAR(ring->transform().position().x, 0.5f, 1e-4f);
  Time::SetTimeScale(1.0f);
  world.Frames(15);
  EXPECT_NEAR(tr().position().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, ZeroDurationCompletesAtOnceEvenAtTimeScaleZero) {
  Time::SetTimeScale(0.0f);
  // The duration works out as 0 * 0.5 = 0. The tween must finish in its first frame although
  // scaled time does not advance, and must not depend on dividing by its duration.
  Tween::Move(tr(), {0, 5, 0}, Time::timeScale() * 0.5f).OnComplete(Count());
  world.Frames(1);
  EXPECT_EQ(tr().position(), (Vec3{0, 5, 0}));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweensRunToCompletionOnHiddenTargets) {
  box->SetActive(false);
  Tween::Move(tr(), {0, 0, 2}, 0.2f).OnComplete(Count());
  world.Frames(12);
  EXPECT_EQ(tr().position(), (Vec3{0, 0, 2}));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsSilentlyWithoutBeingTouched) {
  int setterCalls = 0;
  TweenHandle move = Tween::Move(tr(), {9, 9, 9}, 0.5f).OnComplete(Count());
  // This tween drives a lambda and has no transform of its own. Passing the box ties it to that
  // object, so it ends when the box is destroyed.
  TweenHandle value = Tween::Float([] { return 0.0f; }, [&](float) { ++setterCalls; }, 1.0f, 0.5f, box);
  world.Frames(3);
  const int callsBefore = setterCalls;
  world.scene().Destroy(box);  // queued: the object still exists during this frame's tweens
  world.Frames(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_EQ(setterCalls, callsBefore);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillByHandleOrTargetStopsWithoutCallbackUnlessAskedToComplete) {
  GameObject* other = world.scene().CreateObject("Other");
  TweenHandle a = Tween::Move(tr(), {1, 0, 0}, 1.0f).OnComplete(Count());
  Tween::Scale(tr(), Vec3{2.0f}, 1.0f).OnComplete(Count());
  TweenHandle c = Tween::Move(other->transform(), {5, 0, 0}, 1.0f).OnComplete(Count());
  world.Frames(6);
  a.Kill();
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(Tween::Kill(*box), 1) << "only the scale tween was left on the box";
  // Killing with true puts the target on its end position and runs the callback. That is the
  // single completion counted below; the two tweens on the box were killed without one.
  c.Kill(true);
  EXPECT_EQ(other->transform().position(), (Vec3{5, 0, 0}));
  EXPECT_EQ(completions, 1);
  const Vec3 frozen = tr().position();
  world.Frames(10);
  EXPECT_EQ(tr().position(), frozen);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, FinishedRecordsAreReusedAndOldHandlesDoNotReachTheNewTween) {
  TweenSystem& system = world.scene().System<TweenSystem>();
  TweenHandle first = Tween::Move(tr(), {1, 0, 0}, 0.05f);
  world.Frames(5);
  ASSERT_FALSE(first.IsActive());
  // Measured once the first tween has ended and its record is free. Each of the 100 later tweens
  // lasts 3 frames and gets 5, so one record is enough and the pool must not grow.
  const size_t pool = system.poolSize();
  for (int i = 0; i < 100; ++i) {
    Tween::Jump(tr(), {0, 0, static_cast<float>(i)}, 1.0f, 1, 0.05f).OnComplete(Count());
    world.Frames(5);
  }
  EXPECT_EQ(system.poolSize(), pool);
  EXPECT_EQ(completions, 100);
  TweenHandle late = Tween::Move(tr(), {2, 0, 0}, 1.0f);
  first.Kill();  // stale: must not kill the tween now using its record
  EXPECT_TRUE(late.IsActive());
}

TEST_F(TweenTest, CallbackMayStartTheNextTweenOnTheSameTarget) {
  Tween::Move(tr(), {1, 0, 0}, 0.1f).OnComplete([this] {
    ++completions;
    // The new tween is started while the first is still reporting its end, so the system must cope
    // with additions during its own update. Two tweens of 6 frames fit into the 20 that follow.
    Tween::Move(tr(), {1, 1, 0}, 0.1f).OnComplete(Count());
  });
  world.Frames(20);
  EXPECT_EQ(tr().position(), (Vec3{1, 1, 0}));
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, ProgressBarSetsAtOnceOrAnimatesOnRealTime) {
  auto* bar = box->AddComponent<ProgressBar>();
  bar->SetValue(1.7f);
  EXPECT_FLOAT_EQ(bar->value, 1.0f);
  bar->SetValue(0.2f);
  Time::SetTimeScale(0.0f);  // the upgrade screen pauses the game
  bar->AnimateTo(0.8f, 0.5f);
  // Half of the way from 0.2 to 0.8 is 0.5. The time scale is 0, so only real time can have moved
  // the bar.
  world.Frames(15);
  EXPECT_NEAR(bar->value, 0.5f, 1e-4f);
  EXPECT_TRUE(bar->IsAnimating());
  world.Frames(15);
  EXPECT_FLOAT_EQ(bar->value, 0.8f);
  EXPECT_FALSE(bar->IsAnimating());
  bar->AnimateTo(0.0f, 1.0f);
  world.Frames(6);
  // Had the animation gone on, the bar would stand at 0.8 * (1 - 36 / 60) = 0.32 after the 30
  // frames below, not at 0.3.
  bar->SetValue(0.3f);  // a direct set stops the animation
  world.Frames(30);
  EXPECT_FLOAT_EQ(bar->value, 0.3f);
}

}  // namespace
}  // namespace horde
