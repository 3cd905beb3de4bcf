// Projectiles in flight are left out of the simulation library's pair finding; triggers, queries,
// other fast bodies and controllers must still meet them, and once stopped they touch as before.
#include "physics_fixture.h"
#include "platform/core/time.h"

namespace horde::test {
namespace {

using InFlight = PhysicsTest;

constexpr int Bit(int layer) {
  return 1 << layer;
}
constexpr float kShotRadius = 0.03f;

GameObject* Shot(Scene& s, const std::string& name, const Vec3& at, const Vec3& velocity, int layer = 15) {
  GameObject* g = Ball(s, name, at, kShotRadius, layer);
  AddBody(g, false, false, true, 0.01f)->SetVelocity(velocity);
  return g;
}

enum class Volume { Box, Sphere, Capsule, BoxOnAMovingBody };

// A shot at 400 units/s along z crosses a trigger spanning z 8..16: outside after the first step
// (z 6.7), inside after the second (13.3), out again after the third (20).
TEST_F(InFlight, TriggersOfEveryShapeSeeAFastShotEnterAndLeave) {
  const Volume volumes[] = {Volume::Box, Volume::Sphere, Volume::Capsule, Volume::BoxOnAMovingBody};
  for (Volume v : volumes) {
    SCOPED_TRACE(static_cast<int>(v));
    std::vector<Event> events;
    TestWorld w;
    StepCounter steps;
    StepCounter::steps = 0;
    w.engine().AddSystem(&steps);
    w.Start([&](Scene& s) {
      GameObject* zone = s.CreateObject("Zone");
      zone->SetLayer(6);
      zone->transform().SetPosition({0, 0, 12});
      Collider* c = nullptr;
      switch (v) {
        case Volume::Box:
        case Volume::BoxOnAMovingBody:
          c = zone->AddComponent<BoxCollider>();
          static_cast<BoxCollider*>(c)->size = {2, 2, 8};
          break;
        case Volume::Sphere:
          c = zone->AddComponent<SphereCollider>();
          static_cast<SphereCollider*>(c)->radius = 4;
          break;
        case Volume::Capsule: {
          auto* cap = zone->AddComponent<CapsuleCollider>();
          cap->radius = 1;
          cap->height = 8;
          cap->direction = 2;
          c = cap;
          break;
        }
      }
      c->SetTrigger(true);
      if (v == Volume::BoxOnAMovingBody) AddBody(zone, true);
      Record(zone, events);
      Record(Shot(s, "Shot", {0, 0, 0}, {0, 0, 400}), events);
    });
    w.Frames(8);
    w.engine().RemoveSystem(&steps);
    ASSERT_EQ(Count(events, "trigger-enter", "Shot", "Zone"), 1);
    ASSERT_EQ(Count(events, "trigger-exit", "Shot", "Zone"), 1);
    EXPECT_EQ(Count(events, "trigger-enter", "Zone", "Shot"), 1);
    EXPECT_EQ(Count(events, "trigger-exit", "Zone", "Shot"), 1);
    EXPECT_EQ(First(events, "trigger-enter", "Shot")->step, 2);
    EXPECT_EQ(First(events, "trigger-exit", "Shot")->step, 3);
  }
}

TEST_F(InFlight, QueriesAndControllersMeetAShotInFlight) {
  GameObject* shot = nullptr;
  GameObject* player = nullptr;
  world.Start([&](Scene& s) {
    Box(s, "Wall", {0, 0, 40}, {4, 4, 1}, 15);  // behind the shot all along
    shot = Shot(s, "Shot", {0, 0, 1}, {0, 0, 400});
    player = s.CreateObject("Player");
    player->transform().SetPosition({0, 0, -3});
    player->AddComponent<CharacterController>()->radius = 0.3f;
  });
  world.Frames(2);
  Time::SetTimeScale(0);  // the shot stays where it is, still at full speed
  const float z = shot->transform().position().z;
  ASSERT_GT(z, 5.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Bit(15), hit));
  EXPECT_EQ(hit.gameObject, shot);
  EXPECT_NEAR(hit.distance, z - kShotRadius, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Bit(16), hit));  // not in the mask
  ASSERT_TRUE(Physics::SphereCast({0, 0.05f, 0}, 0.1f, {0, 0, 1}, 100, Bit(15), hit));
  EXPECT_EQ(hit.gameObject, shot);
  EXPECT_NEAR(hit.point.z, z - kShotRadius, 0.01f);
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere({0, 0.1f, z}, 0.1f, Bit(15), found), 1);
  EXPECT_EQ(Physics::OverlapSphere({0, 0.2f, z}, 0.1f, Bit(15), found), 0);
  // A controller walking into it is stopped short of it.
  player->transform().SetPosition({0, 0, z - 2});
  auto* cc = player->GetComponent<CharacterController>();
  cc->Move({0, 0, 3});
  EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
  EXPECT_LT(player->transform().position().z, z - 0.3f);
  EXPECT_GT(player->transform().position().z, z - 0.4f);
  Time::SetTimeScale(1);
}

TEST_F(InFlight, FastShotsOnLayersThatTouchHitEachOther) {
  world.Start([&](Scene& s) {
    Record(Shot(s, "Out", {0, 0, 0}, {0, 0, 400}, 3), log);
    Record(Shot(s, "Back", {0, 0, 13}, {0, 0, -400}, 3), log);
  });
  world.Frames(4);
  EXPECT_EQ(Count(log, "enter", "Out", "Back"), 1);
  EXPECT_EQ(Count(log, "enter", "Back", "Out"), 1);
}

TEST_F(InFlight, AStoppedShotTouchesAsAnyBodyDoes) {
  GameObject* wall = nullptr;
  world.Start([&](Scene& s) {
    wall = Box(s, "Wall", {0, 0, 5}, {2, 2, 0.2f});
    AddBody(wall, true);
    Record(wall, log);
    Shot(s, "Shot", {0, 0, 0}, {0, 0, 400}, 0);
  });
  world.Frames(5);
  ASSERT_EQ(Count(log, "enter", "Wall", "Shot"), 1);  // stopped against it and still touching
  wall->transform().SetPosition({0, 0, 20});
  world.Frames(2);
  wall->transform().SetPosition({0, 0, 5});  // back against the resting shot
  world.Frames(2);
  EXPECT_EQ(Count(log, "enter", "Wall", "Shot"), 2);
}

}  // namespace
}  // namespace horde::test
