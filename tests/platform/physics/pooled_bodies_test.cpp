// Pooled bodies (projectiles, effects) are shown and hidden many times a second. Each time must
// cost the world only that body's own work, however many other bodies and joints there are, and
// a body shown again must be the same body it was: found by queries, hit and hitting.
#include "physics_fixture.h"

namespace horde::test {
namespace {

using PooledBodies = PhysicsTest;

struct Stage {
  std::vector<GameObject*> dolls;  // a jointed, kinematic three-part figure each
  GameObject* shot = nullptr;      // a fast continuous ball
  GameObject* crate = nullptr;     // a dynamic box at rest on the ground
  GameObject* aura = nullptr;      // a kinematic trigger sphere with no body of its own
  GameObject* target = nullptr;    // a static wall the shot is fired at

  void Build(Scene& s, std::vector<Event>& log, int figures) {
    Box(s, "Ground", {0, -0.5f, 0}, {400, 1, 400});
    for (int i = 0; i < figures; ++i) {
      const Vec3 at(static_cast<float>(i % 20) * 2.0f - 20.0f, 0, 10.0f + static_cast<float>(i / 20) * 2.0f);
      GameObject* root = s.CreateObject("Figure");
      GameObject* hips = Box(s, "Hips", at + Vec3(0, 1.0f, 0), {0.4f, 0.3f, 0.3f}, 17, root);
      GameObject* spine = Box(s, "Spine", at + Vec3(0, 1.45f, 0), {0.4f, 0.5f, 0.3f}, 17, hips);
      GameObject* head = Box(s, "Head", at + Vec3(0, 1.9f, 0), {0.25f, 0.3f, 0.25f}, 17, spine);
      for (GameObject* part : {hips, spine, head}) AddBody(part, true);
      spine->AddComponent<CharacterJoint>()->connectedBody = hips->GetComponent<Rigidbody>();
      head->AddComponent<CharacterJoint>()->connectedBody = spine->GetComponent<Rigidbody>();
      dolls.push_back(root);
    }
    target = Box(s, "Wall", {0, 1, -30}, {4, 4, 1});
    shot = Ball(s, "Shot", {0, 1, 0}, 0.05f);
    AddBody(shot, false, false, true, 0.05f);
    Record(shot, log);
    crate = Box(s, "Crate", {30, 0.5f, 0}, {1, 1, 1});
    AddBody(crate, false, true);
    aura = Ball(s, "Aura", {-30, 1, 0}, 1.0f);
    aura->GetComponent<SphereCollider>()->SetTrigger(true);
  }

  void Hide() {
    for (GameObject* g : {shot, crate, aura}) g->SetActive(false);
  }
  void Show() {
    for (GameObject* g : {shot, crate, aura}) g->SetActive(true);
    shot->transform().SetPosition({0, 1, 0});
    shot->GetComponent<Rigidbody>()->SetVelocity({0, 0, -300});
  }
};

// The structure work of ten hide-and-show cycles, after the stage has settled.
PhysicsWorld::StructureWork CycleWork(TestWorld& world, std::vector<Event>& log, int figures) {
  Stage st;
  world.Start([&](Scene& s) { st.Build(s, log, figures); });
  world.Frames(5);
  PhysicsWorld& physics = world.scene().System<PhysicsWorld>();
  const PhysicsWorld::StructureWork before = physics.structureWork();
  for (int i = 0; i < 10; ++i) {
    st.Hide();
    world.Frames(1);
    st.Show();
    world.Frames(1);
  }
  const PhysicsWorld::StructureWork after = physics.structureWork();
  return {after.syncOrders - before.syncOrders, after.groupings - before.groupings, after.visited - before.visited};
}

TEST_F(PooledBodies, ShowingAndHidingCostsNothingSizedToTheWorld) {
  const PhysicsWorld::StructureWork few = CycleWork(world, log, 10);
  EXPECT_EQ(few.syncOrders, 0) << "the sync order is made anew when a pooled body comes or goes";
  EXPECT_EQ(few.groupings, 0) << "ragdolls are grouped again though no jointed body changed";
  // A second world, once the first is done with.
  TestWorld larger;
  std::vector<Event> largerLog;
  const PhysicsWorld::StructureWork many = CycleWork(larger, largerLog, 200);
  EXPECT_EQ(many.syncOrders, 0);
  EXPECT_EQ(many.groupings, 0);
  // Twenty times the figures, the same work: only the pooled bodies' own.
  EXPECT_EQ(many.visited, few.visited) << "work grows with the bodies and joints that never changed";
  EXPECT_LE(few.visited, 10 * 20) << "more than a few items looked at per show and hide";
}

TEST_F(PooledBodies, AHiddenBodyIsGoneAndComesBackWhole) {
  Stage st;
  world.Start([&](Scene& s) { st.Build(s, log, 3); });
  world.Frames(3);
  const size_t bodies = physics().bodyCount(), colliders = physics().colliderCount();
  RaycastHit hit;
  auto crateSeen = [&] {
    return Physics::Raycast({30, 3, 0}, {0, -1, 0}, 10, Physics::kAllLayers, hit) &&
           &hit.collider->gameObject() == st.crate;
  };
  ASSERT_TRUE(crateSeen());
  std::vector<Collider*> inside;
  auto auraSeen = [&] {
    inside.clear();
    Physics::OverlapSphere({-30, 1, 0}, 0.2f, Physics::kAllLayers, inside);
    return std::find(inside.begin(), inside.end(), st.aura->GetComponent<Collider>()) != inside.end();
  };
  ASSERT_TRUE(auraSeen());

  st.Hide();
  world.Frames(2);
  // Counted as gone, and neither queries nor contacts meet it.
  EXPECT_EQ(physics().bodyCount(), bodies - 2);
  EXPECT_EQ(physics().colliderCount(), colliders - 3);
  EXPECT_FALSE(crateSeen());
  EXPECT_FALSE(auraSeen());
  EXPECT_EQ(st.crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    log.clear();
    st.Show();
    // Shown again: the shot flies to the wall and hits it, the crate rests where it was.
    ASSERT_TRUE(world.FramesUntil([&] { return Count(log, "enter", "Shot", "Wall") > 0; }, 30));
    EXPECT_EQ(physics().bodyCount(), bodies);
    EXPECT_EQ(physics().colliderCount(), colliders);
    EXPECT_TRUE(crateSeen());
    EXPECT_TRUE(auraSeen());
    EXPECT_EQ(st.crate->GetComponent<Collider>()->attachedRigidbody(), st.crate->GetComponent<Rigidbody>());
    EXPECT_NEAR(st.crate->transform().position().y, 0.5f, 0.05f);
    st.Hide();
    world.Frames(1);
  }
}

// A body or a collider disabled on its own, the other staying on: the collider is out of the
// world while it is off, stands alone (no body) while only the body is off, and belongs to the
// body again once both are on, each time from the next query.
TEST_F(PooledBodies, ABodyOrColliderOffOnItsOwn) {
  struct Case {
    const char* name;
    bool bodyOff, colliderOff;
    bool hit;       // a ray still meets the collider
    bool attached;  // the collider answers its body
  };
  const Case cases[] = {
      {"collider off", false, true, false, false},
      {"body off", true, false, true, false},
      {"both off", true, true, false, false},
  };
  GameObject* part = nullptr;
  world.Start([&](Scene& s) {
    part = Box(s, "Part", {0, 1, 5}, {1, 1, 1}, 17);
    AddBody(part, true);
  });
  world.Frames(1);
  auto* body = part->GetComponent<Rigidbody>();
  auto* box = part->GetComponent<BoxCollider>();
  auto hits = [&] {
    RaycastHit hit;
    return Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, Physics::kAllLayers, hit) && hit.collider == box;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    body->SetEnabled(!c.bodyOff);
    box->SetEnabled(!c.colliderOff);
    EXPECT_EQ(hits(), c.hit);
    EXPECT_EQ(box->attachedRigidbody() != nullptr, c.attached);
    world.Frames(1);
    body->SetEnabled(true);
    box->SetEnabled(true);
    EXPECT_TRUE(hits());
    EXPECT_EQ(box->attachedRigidbody(), body);
    // Moved with its body again.
    part->transform().SetPosition({0, 1, 8});
    world.Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    part->transform().SetPosition({0, 1, 5});
    world.Frames(1);
  }
  EXPECT_EQ(physics().bodyCount(), 1u);
}

}  // namespace
}  // namespace horde::test
