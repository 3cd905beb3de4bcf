// The character controller: sliding moves, the grounded query and what it is blocked by.
#include "physics_fixture.h"

namespace horde::test {
namespace {

using Controller = PhysicsTest;

struct Yard {
  GameObject* player = nullptr;
  CharacterController* cc = nullptr;
  void Build(Scene& s) {
    Box(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    Box(s, "Wall", {0, 1, 2}, {20, 2, 0.5f});  // near face at z = 1.75
    player = s.CreateObject("Player");
    player->transform().SetPosition({0, 1.05f, 0});
    cc = player->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 2.0f;
  }
};

TEST_F(Controller, FallsToTheGroundAndIsGroundedThere) {
  Yard y;
  world.Start([&](Scene& s) { y.Build(s); });
  world.Frames(1);
  EXPECT_FALSE(y.cc->isGrounded());
  for (int i = 0; i < 10; ++i) y.cc->Move({0, -0.1f, 0});
  EXPECT_TRUE(y.cc->isGrounded());
  EXPECT_TRUE(y.cc->collisionFlags() & CollisionBelow);
  EXPECT_NEAR(y.player->transform().position().y, 1.0f, 0.03f);  // standing on y = 0
  y.cc->Move({0.5f, 0, 0});  // walking on flat ground: not blocked, not grounded without gravity
  EXPECT_FALSE(y.cc->isGrounded());
  EXPECT_NEAR(y.player->transform().position().x, 0.5f, 1e-4f);
}

TEST_F(Controller, SlidesAlongAWallInsteadOfStopping) {
  Yard y;
  world.Start([&](Scene& s) { y.Build(s); });
  world.Frames(1);
  const int flags = y.cc->Move({1.0f, 0, 3.0f});
  EXPECT_TRUE(flags & CollisionSides);
  const Vec3 p = y.player->transform().position();
  EXPECT_NEAR(p.z, 1.75f - 0.4f, 0.03f);  // against the wall
  EXPECT_NEAR(p.x, 1.0f, 0.03f);          // the sideways part of the move is kept
}

TEST_F(Controller, IgnoredCollidersAndTriggersDoNotBlockIt) {
  Yard y;
  GameObject* gate = nullptr;
  world.Start([&](Scene& s) {
    y.Build(s);
    gate = Box(s, "Gate", {3, 1, 0}, {0.2f, 2, 2});
    Box(s, "Zone", {-3, 1, 0}, {0.2f, 2, 2})->GetComponent<BoxCollider>()->SetTrigger(true);
  });
  world.Frames(1);
  Physics::IgnoreCollision(y.cc, gate->GetComponent<Collider>());
  y.cc->Move({5, 0, 0});
  EXPECT_NEAR(y.player->transform().position().x, 5.0f, 1e-4f);
  y.cc->Move({-10, 0, 0});
  EXPECT_NEAR(y.player->transform().position().x, -5.0f, 1e-4f);
}

TEST_F(Controller, DynamicBodiesBumpIntoIt) {
  Yard y;
  GameObject* ball = nullptr;
  world.Start([&](Scene& s) {
    y.Build(s);
    ball = Ball(s, "Ball", {0, 3, 0}, 0.3f);
    AddBody(ball, false, true);
    Record(ball, log);
  });
  world.Seconds(1.0);
  EXPECT_EQ(Count(log, "enter", "Ball", "Player"), 1);
  EXPECT_GT(ball->transform().position().y, 1.9f);  // came to rest on the capsule, not through it
}

}  // namespace
}  // namespace horde::test
