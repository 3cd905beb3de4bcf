// The motion applier: motions subscribe at creation, their weighted sum replaces the rig's local
// pose (Override) or goes on top of the pose something else gave it this frame (Add), and a
// switched-off motion neither ticks nor contributes.
#include <gtest/gtest.h>

#include "test_world.h"
#include "weapon_kit/motion.h"
#include "weapon_kit/motion_applier.h"

namespace horde::test {
namespace {

// A motion answering fixed values, counting its ticks.
class FixedMotion : public Motion {
  HORDE_COMPONENT(FixedMotion, Motion)
 public:
  Vec3 location{0, 0, 0};
  Vec3 angles{0, 0, 0};
  int ticks = 0;
  void Tick() override { ++ticks; }
  Vec3 GetLocation() override { return location; }
  Vec3 GetEulerAngles() override { return angles; }

 protected:
  // No springs are needed, as GetLocation and GetEulerAngles are overridden to answer the fields
  // directly; the full value counts from the first frame.
  const SpringSettings* LocationSpringSettings() const override { return nullptr; }
  const SpringSettings* RotationSpringSettings() const override { return nullptr; }
};

// Stands in for an animator: puts the rig part at its pose every frame, before late updates.
class Poser : public Component {
  HORDE_COMPONENT(Poser, Component)
 public:
  Vec3 position{0, 0, 0};
  // Writes the position alone and leaves the rig's rotation as it was.
  void OnUpdate() override { transform().SetLocalPosition(position); }
};

HORDE_DEFINE_COMPONENT(FixedMotion)
void FixedMotion::Describe(TypeBuilder<FixedMotion>&) {}
HORDE_DEFINE_COMPONENT(Poser)
void Poser::Describe(TypeBuilder<Poser>&) {}

// Compares axis by axis without wrapping angles, so 359.9 and -0.1 degrees count as different.
void ExpectVecNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

struct MotionApplierTest : ::testing::Test {
  TestWorld world;
  GameObject* rig = nullptr;
  MotionApplier* applier = nullptr;

  // Puts the motion on the rig's own object, next to the applier, and gives it no applier handle.
  // Call it from Build's callback, since rig is null before then.
  FixedMotion* AddMotion(Vec3 location, Vec3 angles, float alpha = 1.0f) {
    auto* m = rig->AddComponent<FixedMotion>();
    m->location = location;
    m->angles = angles;
    m->alpha = alpha;
    return m;
  }
  void Build(ApplyMode mode, const std::function<void(Scene&)>& more = {}) {
    world.Start([&](Scene& s) {
      rig = s.CreateObject("Rig");
      // A start pose away from zero tells the two modes apart: Override loses it, Add keeps it
      // underneath.
      rig->transform().SetLocalPosition(Vec3(5, 5, 5));
      rig->transform().SetLocalEulerAngles(Vec3(10, 20, 30));
      applier = rig->AddComponent<MotionApplier>();
      applier->applyMode = mode;
      // Runs last, so the callback can use both rig and applier.
      if (more) more(s);
    });
  }
};

// The sum of no motions is zero and Override still writes it, so the start pose of (5, 5, 5) is
// lost.
TEST_F(MotionApplierTest, OverrideWithNoMotionsZeroesTheRig) {
  Build(ApplyMode::Override);
  world.Frames(1);
  EXPECT_EQ(rig->transform().localPosition(), Vec3(0, 0, 0));
  ExpectVecNear(rig->transform().localEulerAngles(), Vec3(0, 0, 0));
}

TEST_F(MotionApplierTest, MotionsSubscribeOnceAndSumWeightedByAlpha) {
  FixedMotion *a = nullptr, *b = nullptr;
  Build(ApplyMode::Override, [&](Scene&) {
    a = AddMotion({1, 0, 0}, {0, 10, 0});
    b = AddMotion({0, 2, 1}, {4, 0, 0}, 0.5f);
  });
  world.Frames(3);
  // Three frames have run and there are still two entries: a motion is not added again as frames
  // pass.
  ASSERT_EQ(applier->motions.size(), 2u);
  EXPECT_EQ(a->ticks, 3);
  EXPECT_EQ(b->ticks, 3);
  // Location is (1, 0, 0) + 0.5 * (0, 2, 1) = (1, 1, 0.5); the angles are (0, 10, 0) + 0.5 * (4,
  // 0, 0) = (2, 10, 0).
  ExpectVecNear(rig->transform().localPosition(), {1, 1, 0.5f});
  ExpectVecNear(rig->transform().localEulerAngles(), {2, 10, 0});
}

TEST_F(MotionApplierTest, AMotionElsewhereSubscribesToItsGivenApplier) {
  FixedMotion* m = nullptr;
  Build(ApplyMode::Override, [&](Scene& s) {
    GameObject* other = s.CreateObject("Elsewhere");
    m = other->AddComponent<FixedMotion>();
    m->location = {0, 3, 0};
    // This object has no applier of its own, so the motion is pointed at the rig's.
    m->motionApplier = Handle<MotionApplier>(applier);
  });
  world.Frames(1);
  ExpectVecNear(rig->transform().localPosition(), {0, 3, 0});
}

TEST_F(MotionApplierTest, DisabledOrHiddenMotionContributesNothing) {
  FixedMotion *kept = nullptr, *disabled = nullptr, *hidden = nullptr;
  Build(ApplyMode::Override, [&](Scene& s) {
    kept = AddMotion({1, 0, 0}, {});
    disabled = AddMotion({0, 7, 0}, {0, 0, 9});
    GameObject* child = s.CreateObject("Hidden", rig);
    hidden = child->AddComponent<FixedMotion>();
    hidden->location = {0, 0, 5};
    hidden->motionApplier = Handle<MotionApplier>(applier);
  });
  // Covers two ways of switching off: the component itself and its whole object. Both happen
  // before the first frame, so the tick counts can be expected to stay at exactly 0.
  disabled->SetEnabled(false);
  hidden->gameObject().SetActive(false);
  world.Frames(2);
  ExpectVecNear(rig->transform().localPosition(), {1, 0, 0});
  ExpectVecNear(rig->transform().localEulerAngles(), {0, 0, 0});
  EXPECT_EQ(disabled->ticks, 0);
  EXPECT_EQ(hidden->ticks, 0);
  // Switching the motion back on is enough: the test subscribes nothing anew, and the next frame
  // adds its 7 to y.
  disabled->SetEnabled(true);
  world.Frames(1);
  ExpectVecNear(rig->transform().localPosition(), {1, 7, 0});
}

TEST_F(MotionApplierTest, AddBuildsOnThePoseSetThisFrame) {
  Poser* poser = nullptr;
  Build(ApplyMode::Add, [&](Scene&) {
    poser = rig->AddComponent<Poser>();
    poser->position = {0, 1, 0};
    AddMotion({0.5f, 0, 0}, {0, 0, 0});
  });
  world.Frames(5);
  // After five frames x is 0.5 and not 2.5, because Poser resets the pose before the sum is added.
  ExpectVecNear(rig->transform().localPosition(), {0.5f, 1, 0});
  poser->position = {0, 2, 0};
  world.Frames(1);
  ExpectVecNear(rig->transform().localPosition(), {0.5f, 2, 0});
}

// With nothing posing the rig (a paused or switched-off animator), last frame's sum is not added
// again and again.
TEST_F(MotionApplierTest, AddDoesNotDriftWhenNothingPosesTheRig) {
  FixedMotion* m = nullptr;
  Build(ApplyMode::Add, [&](Scene&) { m = AddMotion({0.5f, 0, 0}, {0, 2, 0}); });
  world.Frames(10);
  // One contribution on top of the start pose: 5 + 0.5 = 5.5 and 20 + 2 = 22. Adding afresh in
  // each of the ten frames would give 10 and 40.
  ExpectVecNear(rig->transform().localPosition(), {5.5f, 5, 5});
  ExpectVecNear(rig->transform().localEulerAngles(), {10, 22, 30}, 1e-2f);
  m->location = {0, 0, 0};
  m->angles = {0, 0, 0};
  world.Frames(1);
  // With the motion at zero the rig is back at its start pose, so the earlier contribution must
  // have been taken off again.
  ExpectVecNear(rig->transform().localPosition(), {5, 5, 5});
  ExpectVecNear(rig->transform().localEulerAngles(), {10, 20, 30}, 1e-2f);
}

}  // namespace
}  // namespace horde::test
