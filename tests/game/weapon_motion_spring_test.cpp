// The motions' damped spring and key-framed curves: the spring follows the damped-oscillator path
// in fixed sub-steps, settles on its target, keeps still at speed 0, and barely depends on the
// frame rate; curve sets count only with exactly three curves.
#include <gtest/gtest.h>

#include <cmath>

#include "weapon_kit/motion_curve.h"
#include "weapon_kit/motion_spring.h"

namespace horde::test {
namespace {

MotionCurve Line(float t0, float v0, float t1, float v1) {
  MotionCurve c;
  c.keys = {{t0, v0}, {t1, v1}};
  return c;
}

Vec3 Advance(Spring& spring, float frameTime, int frames) {
  Vec3 v{};
  for (int i = 0; i < frames; ++i) v = spring.Evaluate(frameTime);
  return v;
}

// x'' = -k (x - 1) - c x' from rest at 0, for an under-damped spring (mass 1).
float DampedPath(float k, float c, float t) {
  const float w = std::sqrt(k);
  const float zeta = c / (2.0f * w);
  const float wd = w * std::sqrt(1.0f - zeta * zeta);
  return 1.0f - std::exp(-zeta * w * t) * (std::cos(wd * t) + zeta * w / wd * std::sin(wd * t));
}

TEST(MotionSpringTest, FollowsTheDampedPathAndSettlesOnTheTarget) {
  Spring spring;  // made without settings: damping 16, stiffness 169
  spring.end = Vec3(1, 2, -3);
  // The integration starts with no acceleration, so it trails the exact path a little (0.042 of the
  // distance at worst, depending on how the compiler contracts the arithmetic); a wrong stiffness,
  // damping or sign is far outside 0.05.
  for (int frame = 1; frame <= 30; ++frame) {
    const Vec3 v = spring.Evaluate(1.0f / 60.0f);
    const float expected = DampedPath(169.0f, 16.0f, frame / 60.0f);
    ASSERT_NEAR(v.x, expected, 0.05f) << "frame " << frame;
    ASSERT_NEAR(v.y, 2.0f * expected, 0.10f) << "frame " << frame;
    ASSERT_NEAR(v.z, -3.0f * expected, 0.15f) << "frame " << frame;
  }
  const Vec3 settled = Advance(spring, 1.0f / 60.0f, 150);
  EXPECT_NEAR(settled.x, 1.0f, 1e-3f);
  EXPECT_NEAR(settled.y, 2.0f, 1e-3f);
  EXPECT_NEAR(settled.z, -3.0f, 1e-3f);
  EXPECT_NEAR(glm::length(spring.currentVelocity), 0.0f, 1e-2f);
}

TEST(MotionSpringTest, StartsFromItsStartValueOnTheFirstEvaluation) {
  Spring spring(SpringSettings::Default());
  spring.start = Vec3(0.5f, 0, 0);
  spring.end = Vec3(0.5f, 0, 0);
  spring.currentValue = Vec3(9, 9, 9);  // ignored: the first evaluation begins at `start`
  const Vec3 v = spring.Evaluate(1.0f / 60.0f);
  EXPECT_NEAR(v.x, 0.5f, 1e-5f);
  EXPECT_NEAR(v.y, 0.0f, 1e-5f);
}

TEST(MotionSpringTest, SpeedZeroTakesNoStep) {
  Spring spring;
  spring.settings.speed = 0.0f;
  spring.start = Vec3(1, 1, 1);
  spring.end = Vec3(0, 0, 0);
  const Vec3 v = Advance(spring, 1.0f / 60.0f, 120);
  EXPECT_EQ(v, Vec3(1, 1, 1));
}

TEST(MotionSpringTest, FrameRateChangesOnlyTheLastPartialStep) {
  Spring at30, at60, at144;
  for (Spring* s : {&at30, &at60, &at144}) s->end = Vec3(1, 0, 0);
  const float a = Advance(at30, 1.0f / 30.0f, 12).x;    // 0.4 s
  const float b = Advance(at60, 1.0f / 60.0f, 24).x;    // 0.4 s
  const float c = Advance(at144, 1.0f / 144.0f, 58).x;  // about 0.4 s (0.4028)
  EXPECT_NEAR(a, b, 0.02f);
  EXPECT_NEAR(b, c, 0.03f);
  // Twice the speed covers the same path in half the frames.
  Spring fast;
  fast.settings.speed = 2.0f;
  fast.end = Vec3(1, 0, 0);
  EXPECT_NEAR(Advance(fast, 1.0f / 60.0f, 12).x, b, 0.02f);
}

TEST(MotionSpringTest, HeldForcePushesTheTargetForItsFrames) {
  Spring spring;
  spring.settings = {40.0f, 400.0f, 1.0f, 1.0f};
  spring.AddHeldForce(Vec3(0, 1, 0), 90);
  const Vec3 pushed = Advance(spring, 1.0f / 60.0f, 80);
  EXPECT_NEAR(pushed.y, 1.0f, 0.01f);
  const Vec3 released = Advance(spring, 1.0f / 60.0f, 120);
  EXPECT_NEAR(released.y, 0.0f, 0.01f);
  EXPECT_EQ(spring.heldForce.frames, 0);
}

TEST(MotionCurveTest, InterpolatesBetweenKeysAndHoldsOutside) {
  MotionCurve c;
  c.keys = {{0, 0}, {1, 2}, {3, -2}};
  struct Case {
    float t, expected;
  };
  for (const Case& k : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 1}, Case{1, 2}, Case{2, 0}, Case{3, -2}, Case{10, -2}})
    EXPECT_FLOAT_EQ(c.Evaluate(k.t), k.expected) << "t = " << k.t;
  EXPECT_FLOAT_EQ(MotionCurve{}.Evaluate(0.3f), 0.0f);
}

TEST(MotionCurveTest, ACurveSetCountsOnlyWithExactlyThreeCurves) {
  const MotionCurve x = Line(0, 0, 1, 1), y = Line(0, 0, 1, 2), z = Line(0, 0, 1, 3);
  EXPECT_EQ(EvaluateCurves({x, y, z}, 0.5f), Vec3(0.5f, 1.0f, 1.5f));
  for (const MotionCurves& wrong : {MotionCurves{}, MotionCurves{x, y}, MotionCurves{x, y, z, z}})
    EXPECT_EQ(EvaluateCurves(wrong, 0.5f), Vec3(0, 0, 0)) << wrong.size() << " curves";
}

}  // namespace
}  // namespace horde::test
