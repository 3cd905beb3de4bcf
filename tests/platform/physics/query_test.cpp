// Raycasts, sphere casts and overlaps: masks, distances, nearest hits, triggers, and transforms
// moved since the last step.
#include "physics_fixture.h"
#include "platform/core/time.h"

namespace horde::test {
namespace {

using Queries = PhysicsTest;

constexpr int Bit(int layer) {
  return 1 << layer;
}

// Along +z from the origin, 1-unit boxes: a layer-6 trigger at 2, an item (16) at 4, a kinematic
// target (17) at 7 and a static target (24) at 10; each near face is half a unit before its centre.
struct Lane {
  void Build(Scene& s) {
    GameObject* bounds = Box(s, "Bounds", {0, 0, 2}, {1, 1, 1}, 6);
    bounds->GetComponent<BoxCollider>()->SetTrigger(true);
    Box(s, "Item", {0, 0, 4}, {1, 1, 1}, 16);
    AddBody(Box(s, "Zombie", {0, 0, 7}, {1, 1, 1}, 17), true);
    Box(s, "Boss", {0, 0, 10}, {1, 1, 1}, 24);
  }
};

TEST_F(Queries, RaycastAnswersTheNearestColliderInTheMask) {
  world.Start([&](Scene& s) { Lane().Build(s); });
  world.Frames(1);
  struct Case {
    int mask;
    float maxDistance;
    const char* expected;  // null: no hit
    float distance;
  };
  const Case cases[] = {
      {Bit(17), 13, "Zombie", 6.5f},
      {Bit(24), 13, "Boss", 9.5f},
      {Bit(16), 13, "Item", 3.5f},
      {Bit(17) | Bit(24), 13, "Zombie", 6.5f},
      {Bit(24), 9.4f, nullptr, 0},  // just short of the face
      {Bit(24), 9.6f, "Boss", 9.5f},
      {Bit(6), 13, "Bounds", 1.5f},  // triggers are hit
      {Physics::kAllLayers, 13, "Bounds", 1.5f},
      {Bit(3), 13, nullptr, 0},
      {Bit(17), 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << " max " << c.maxDistance);
    RaycastHit hit;
    const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask, hit);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.gameObject->name, c.expected);
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
}

TEST_F(Queries, RaycastRejectsBadArgumentsAndReportsTheBody) {
  world.Start([&](Scene& s) { Lane().Build(s); });
  world.Frames(1);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 13, Physics::kAllLayers, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1, Physics::kAllLayers, hit));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, Physics::kInfinity, Bit(17) | Bit(24), hit));
  ASSERT_NE(hit.rigidbody, nullptr);
  EXPECT_EQ(&hit.rigidbody->gameObject(), hit.gameObject);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, Physics::kInfinity, Bit(24), hit));
  EXPECT_EQ(hit.rigidbody, nullptr);  // static
  // Sideways rays with an off-axis hit: the normal is the face's.
  ASSERT_TRUE(Physics::Raycast({3, 0.2f, 7}, {-1, 0, 0}, 13, Bit(17), hit));
  EXPECT_NEAR(hit.point.x, 0.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, 1.0f, 1e-3f);
}

TEST_F(Queries, CompoundChildrenAreFilteredByTheirOwnLayer) {
  world.Start([&](Scene& s) {
    GameObject* enemy = s.CreateObject("Enemy");
    enemy->transform().SetPosition({0, 0, 5});
    AddBody(enemy, true);
    Box(s, "Shield", {0, 0, 5}, {1, 1, 0.2f}, 24, enemy);
    Box(s, "Body", {0, 0, 6}, {1, 1, 1}, 17, enemy);
  });
  world.Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Bit(17), hit));
  EXPECT_EQ(hit.gameObject->name, "Body");
  EXPECT_EQ(hit.rigidbody->gameObject().name, "Enemy");
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Bit(24), hit));
  EXPECT_EQ(hit.gameObject->name, "Shield");
}

TEST_F(Queries, QueriesSeeTransformsMovedSinceTheLastStep) {
  GameObject* zombie = nullptr;
  GameObject* wall = nullptr;
  world.Start([&](Scene& s) {
    zombie = Box(s, "Zombie", {0, 0, 7}, {1, 1, 1}, 17);
    AddBody(zombie, true);
    wall = Box(s, "Wall", {0, 0, 20}, {1, 1, 1}, 24);
  });
  world.Frames(1);
  Time::SetTimeScale(0);  // no more steps
  zombie->transform().SetPosition({0, 0, 3});
  wall->transform().SetPosition({0, 0, 5});
  world.Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Bit(17), hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Bit(24), hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // Moved again within the same frame: visible after SyncTransforms.
  zombie->transform().SetPosition({0, 0, 9});
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Bit(17), hit));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  // Hidden objects are gone from queries at once.
  zombie->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Bit(17), hit));
  Time::SetTimeScale(1);
}

TEST_F(Queries, SphereCastHitsTheSurfaceAndOverlapFindsEveryColliderInTheMask) {
  world.Start([&](Scene& s) { Lane().Build(s); });
  world.Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0.3f, 0, 0}, 0.25f, {0, 0, 1}, 13, Bit(17), hit));
  EXPECT_EQ(hit.gameObject->name, "Zombie");
  EXPECT_NEAR(hit.point.z, 6.5f, 2e-3f);
  EXPECT_NEAR(hit.distance, 6.25f, 2e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(Physics::SphereCast({0.8f, 0, 0}, 0.25f, {0, 0, 1}, 13, Bit(17), hit));  // passes beside it

  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5.5f}, 2.1f, Physics::kAllLayers, found), 2);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->gameObject().name, "Item");
  EXPECT_EQ(found[1]->gameObject().name, "Zombie");
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5.5f}, 2.1f, Bit(17), found), 1);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 5.5f}, 0.5f, Physics::kAllLayers, found), 0);
}

TEST_F(Queries, LayerChangesTakeEffect) {
  GameObject* zombie = nullptr;
  world.Start([&](Scene& s) {
    zombie = Box(s, "Zombie", {0, 0, 7}, {1, 1, 1}, 17);
    AddBody(zombie, true);
  });
  world.Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Bit(17), hit));
  zombie->SetLayer(2);
  world.Frames(1);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Bit(17), hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Physics::kDefaultRaycastLayers, hit));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 13, Bit(2), hit));
}

// A kinematic body takes its object's rotation whenever that changes and keeps it while the
// object only moves: a plank lying along x is hit beside its centre, an upright one above it.
TEST_F(Queries, KinematicBodyFollowsItsObjectsTurnsAndMoves) {
  GameObject* plank = nullptr;
  world.Start([&](Scene& s) {
    plank = Box(s, "Plank", {0, 0, 5}, {4, 0.2f, 0.2f}, 17);
    AddBody(plank, true);
  });
  world.Frames(1);
  struct Case {
    float angle;  // about z, degrees
    float x;
    bool flat;
  };
  const Case cases[] = {{0, 0, true},  {90, 0, false},  {90, 1, false},   {0, 1, true},
                        {0, -1, true}, {90, -1, false}, {-90, -1, false}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " x " << c.x);
    plank->transform().SetLocalPosition({c.x, 0, 5});
    plank->transform().SetLocalEulerAngles({0, 0, c.angle});
    world.Frames(1);
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast({c.x + 1.5f, 0, 0}, {0, 0, 1}, 10, Bit(17), hit), c.flat);
    EXPECT_EQ(Physics::Raycast({c.x, 1.5f, 0}, {0, 0, 1}, 10, Bit(17), hit), !c.flat);
  }
}

}  // namespace
}  // namespace horde::test
