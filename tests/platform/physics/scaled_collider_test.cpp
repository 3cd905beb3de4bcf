// Colliders follow their object's scale each step: a blast sphere grown from zero touches each
// body part once per blast.
#include "physics_fixture.h"

namespace horde::test {
namespace {

using ScaledColliders = PhysicsTest;

// Grows its object's scale from zero to one over `duration`, then hides the object.
class Grow : public Component {
  HORDE_COMPONENT(Grow, Component)
 public:
  float duration = 0.4f;
  float t = 0;
  void OnEnable() override {
    t = 0;
    transform().SetLocalScale(Vec3(0.0f));
  }
  void OnUpdate() override {
    t += 1.0f / 60.0f;
    if (t >= duration) {
      gameObject().SetActive(false);
      return;
    }
    transform().SetLocalScale(Vec3(t / duration));
  }
};
HORDE_DEFINE_COMPONENT(Grow)
void Grow::Describe(TypeBuilder<Grow>&) {}

struct Blast {
  GameObject* aura = nullptr;
  void Build(Scene& s, std::vector<Event>& log) {
    // Kinematic parts of an enemy at 0.5, 1.2 and 1.8 from the blast centre, and one around it.
    const float distances[] = {0.5f, 1.2f, 1.8f};
    for (int i = 0; i < 3; ++i) {
      GameObject* part = Box(s, "Part" + std::to_string(i), {distances[i] + 0.1f, 0, 0}, {0.2f, 0.2f, 0.2f}, 17);
      AddBody(part, true);
      Record(part, log);
    }
    GameObject* around = Box(s, "Around", {0, 0, 0}, {0.1f, 0.1f, 0.1f}, 17);
    AddBody(around, true);
    Record(around, log);
    aura = Ball(s, "Aura", {0, 0, 0}, 2.0f, 22);  // a static collider: no body
    aura->AddComponent<Grow>();
    aura->SetActive(false);
  }
};

TEST_F(ScaledColliders, AGrowingSphereTouchesEachPartOncePerBlastAndAgainWhenReshown) {
  Blast b;
  world.Start([&](Scene& s) { b.Build(s, log); });
  world.Frames(2);
  for (int blast = 1; blast <= 2; ++blast) {
    SCOPED_TRACE(blast);
    b.aura->SetActive(true);
    world.Frames(40);
    ASSERT_FALSE(b.aura->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Count(log, "enter", "Part" + std::to_string(i), "Aura"), blast);
    EXPECT_EQ(Count(log, "enter", "Around", "Aura"), blast);
  }
  // Each part is reached when the sphere's radius passes it: the nearer, the sooner.
  std::vector<long long> frames;
  for (int i = 0; i < 3; ++i) frames.push_back(First(log, "enter", "Part" + std::to_string(i))->frame);
  EXPECT_LT(frames[0], frames[1]);
  EXPECT_LT(frames[1], frames[2]);
}

TEST_F(ScaledColliders, AZeroScaleColliderTouchesNothingAndIsNotHit) {
  Blast b;
  world.Start([&](Scene& s) { b.Build(s, log); });
  b.aura->SetActive(true);
  b.aura->GetComponent<Grow>()->SetEnabled(false);  // stays at scale zero
  world.Frames(5);
  EXPECT_EQ(Count(log, "enter", "Around"), 0);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 10, 1 << 22, hit));
  b.aura->transform().SetLocalScale(Vec3(0.5f));
  world.Frames(2);
  EXPECT_EQ(Count(log, "enter", "Around", "Aura"), 1);
  ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 10, 1 << 22, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);  // radius 2 at half scale
}

TEST_F(ScaledColliders, BodyCollidersFollowTheirScaleToo) {
  GameObject* part = nullptr;
  world.Start([&](Scene& s) {
    part = Box(s, "Arm", {0, 0, 5}, {1, 1, 1}, 17);
    AddBody(part, true);
  });
  world.Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, 1 << 17, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  part->transform().SetLocalScale({1, 1, 3});
  world.Frames(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, 1 << 17, hit));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
  part->transform().SetLocalScale(Vec3(0.0f));  // shot off
  world.Frames(1);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, 1 << 17, hit));
}

}  // namespace
}  // namespace horde::test
