// A ragdoll of jointed parts: kinematic while animated, falling in one piece when made dynamic,
// and parts that can be taken off at run time.
#include "physics_fixture.h"
#include "platform/core/time.h"

namespace horde::test {
namespace {

using Ragdolls = PhysicsTest;

// Walks its object along +x and swings the first child about z, as an animation would.
class Walk : public Component {
  HORDE_COMPONENT(Walk, Component)
 public:
  void OnUpdate() override {
    transform().Translate({1.0f / 60.0f, 0, 0});
    if (gameObject().childCount() > 0) {
      Transform& spine = gameObject().child(0)->transform();
      spine.SetLocalEulerAngles({0, 0, 20.0f * std::sin(static_cast<float>(Time::time()) * 4.0f)});
    }
  }
};
HORDE_DEFINE_COMPONENT(Walk)
void Walk::Describe(TypeBuilder<Walk>&) {}

// Hips at the root's origin, spine above them, head above the spine, each a kinematic body with
// a box and a joint to the part below. Parts are children of each other, as skeleton bones are.
struct Doll {
  GameObject* root = nullptr;
  GameObject* hips = nullptr;
  GameObject* spine = nullptr;
  GameObject* head = nullptr;
  void Build(Scene& s, std::vector<Event>& log, const Vec3& at) {
    Box(s, "Ground", {0, -0.5f, 0}, {40, 1, 40});
    root = s.CreateObject("Zombie");
    root->transform().SetPosition(at);
    hips = Box(s, "Hips", at + Vec3(0, 1.0f, 0), {0.4f, 0.3f, 0.3f}, 17, root);
    spine = Box(s, "Spine", at + Vec3(0, 1.45f, 0), {0.4f, 0.5f, 0.3f}, 17, hips);
    head = Box(s, "Head", at + Vec3(0, 1.9f, 0), {0.25f, 0.3f, 0.25f}, 17, spine);
    for (GameObject* part : {hips, spine, head}) {
      AddBody(part, true, true, false, 5.0f);
      Record(part, log);
    }
    auto* j1 = spine->AddComponent<CharacterJoint>();
    j1->connectedBody = hips->GetComponent<Rigidbody>();
    j1->anchor = {0, -0.25f, 0};
    auto* j2 = head->AddComponent<CharacterJoint>();
    j2->connectedBody = spine->GetComponent<Rigidbody>();
    j2->anchor = {0, -0.15f, 0};
  }
  void SetKinematic(bool k) {
    for (GameObject* part : {hips, spine, head})
      if (auto* rb = part->GetComponent<Rigidbody>()) rb->SetKinematic(k);
  }
};

float Gap(GameObject* a, GameObject* b) {
  return glm::length(a->transform().position() - b->transform().position());
}

TEST_F(Ragdolls, KinematicPartsFollowTheirAnimatedTransforms) {
  Doll d;
  world.Start([&](Scene& s) {
    d.Build(s, log, {0, 0, 5});
    d.root->AddComponent<Walk>();
  });
  world.Frames(30);
  for (GameObject* part : {d.hips, d.spine, d.head}) {
    SCOPED_TRACE(part->name);
    // The simulation saw the pose of the last step (the walk moves once more after it).
    const Vec3 body = part->GetComponent<Rigidbody>()->position();
    EXPECT_NEAR(glm::length(body - part->transform().position()), 0.0f, 0.04f);
  }
  Physics::SyncTransforms();
  for (GameObject* part : {d.hips, d.spine, d.head})
    EXPECT_NEAR(glm::length(part->GetComponent<Rigidbody>()->position() - part->transform().position()), 0.0f, 1e-4f);
  // A ray at the head's current place hits it, swung spine and all.
  RaycastHit hit;
  const Vec3 headAt = d.head->transform().position();
  ASSERT_TRUE(Physics::Raycast(headAt - Vec3(0, 0, 3), {0, 0, 1}, 13, 1 << 17, hit));
  EXPECT_EQ(hit.gameObject, d.head);
  EXPECT_NEAR(d.hips->transform().position().x, 0.5f, 1e-3f);  // it walked
}

TEST_F(Ragdolls, MadeDynamicItFallsInOnePiece) {
  Doll d;
  world.Start([&](Scene& s) { d.Build(s, log, {0, 0.5f, 5}); });
  world.Frames(5);
  const float hipsToSpine = Gap(d.hips, d.spine);
  const float spineToHead = Gap(d.spine, d.head);
  d.head->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});  // topple it
  d.SetKinematic(false);
  world.Seconds(3.0);
  for (GameObject* part : {d.hips, d.spine, d.head}) {
    SCOPED_TRACE(part->name);
    EXPECT_TRUE(part->GetComponent<Rigidbody>()->IsSleeping() ||
                glm::length(part->GetComponent<Rigidbody>()->velocity()) < 0.5f);
    EXPECT_LT(part->transform().position().y, 1.2f);   // down on the ground
    EXPECT_GT(part->transform().position().y, 0.05f);  // not through it
  }
  EXPECT_NEAR(Gap(d.hips, d.spine), hipsToSpine, 0.05f);  // the joints held
  EXPECT_NEAR(Gap(d.spine, d.head), spineToHead, 0.05f);
  EXPECT_GE(Count(log, "enter", "Hips", "Ground") + Count(log, "enter", "Spine", "Ground") +
                Count(log, "enter", "Head", "Ground"),
            1);
  EXPECT_EQ(Count(log, "enter", "Hips", "Spine"), 0);  // jointed parts do not touch each other
}

TEST_F(Ragdolls, APartCanBeTakenOffWhileTheOthersStayTogether) {
  Doll d;
  world.Start([&](Scene& s) { d.Build(s, log, {0, 0.5f, 5}); });
  world.Frames(3);
  // Shoot the head off as the game does: scale zero, then joint, collider and body go.
  d.head->transform().SetLocalScale(Vec3(0.0f));
  Scene& s = world.scene();
  s.Destroy(d.head->GetComponent<CharacterJoint>());
  s.Destroy(d.head->GetComponent<Collider>());
  s.Destroy(d.head->GetComponent<Rigidbody>());
  world.Frames(1);
  EXPECT_EQ(d.head->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(physics().bodyCount(), 2u);
  const Vec3 headAt = d.head->transform().position();
  const float hipsToSpine = Gap(d.hips, d.spine);
  d.spine->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
  d.SetKinematic(false);
  world.Seconds(3.0);
  EXPECT_NEAR(Gap(d.hips, d.spine), hipsToSpine, 0.05f);
  EXPECT_LT(d.spine->transform().position().y, 1.2f);
  // The head has no physics left; it rides along with its parent bone but nothing hits it.
  EXPECT_NE(d.head->transform().position(), headAt);
  RaycastHit hit;
  const Vec3 now = d.head->transform().position();
  if (Physics::Raycast(now - Vec3(0, 0, 2), {0, 0, 1}, 4, 1 << 17, hit)) {
    EXPECT_NE(hit.gameObject, d.head);
  }
}

TEST_F(Ragdolls, DestroyingAJointLetsThePartsApart) {
  Doll d;
  world.Start([&](Scene& s) { d.Build(s, log, {0, 3.0f, 5}); });
  world.Frames(2);
  ASSERT_TRUE(d.head->GetComponent<CharacterJoint>()->isConnected());
  world.scene().Destroy(d.head->GetComponent<CharacterJoint>());
  world.Frames(1);
  // Hold the hips and spine in place; the head, free now, falls away.
  d.hips->GetComponent<Rigidbody>()->SetKinematic(true);
  d.spine->GetComponent<Rigidbody>()->SetKinematic(true);
  d.head->GetComponent<Rigidbody>()->SetKinematic(false);
  d.head->SetParent(nullptr);
  d.head->GetComponent<Rigidbody>()->SetVelocity({0, 0, 4});
  const float before = Gap(d.spine, d.head);
  world.Seconds(1.0);
  EXPECT_GT(Gap(d.spine, d.head), before + 2.0f);
}

}  // namespace
}  // namespace horde::test
