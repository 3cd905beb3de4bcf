// The layer matrix: the pairs the game ignores never touch, by contact, sweep or trigger, also
// when set after the colliders exist; every other pair still does.
#include "physics_fixture.h"

namespace horde::test {
namespace {

using LayerMatrix = PhysicsTest;

// The pairs the game's level controller ignores.
constexpr int kIgnored[][2] = {{10, 10}, {15, 15}, {15, 9}, {15, 10}, {15, 22}, {15, 23}};

void IgnoreGamePairs() {
  for (const auto& p : kIgnored) Physics::IgnoreLayerCollision(p[0], p[1]);
}

TEST_F(LayerMatrix, IgnoringIsSymmetricAndLeavesOtherPairsAlone) {
  IgnoreGamePairs();
  for (const auto& p : kIgnored) {
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(p[0], p[1]));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(p[1], p[0]));
  }
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(15, 17));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(22, 17));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 9));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(31, 0));
  EXPECT_EQ(Physics::LayerCollisionMask(15) & (1u << 22), 0u);
  EXPECT_NE(Physics::LayerCollisionMask(15) & (1u << 17), 0u);
  Physics::IgnoreLayerCollision(15, 22, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(22, 15));
  Physics::IgnoreLayerCollision(40, 1);  // out of range: refused with an error, nothing changes
  EXPECT_TRUE(Log::CapturedContains("IgnoreLayerCollision: layers must be 0..31"));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(40, 1));
}

struct Case {
  int mover, target;
  bool touches;
};
const Case kCases[] = {
    {10, 10, false}, {15, 15, false}, {15, 9, false}, {9, 15, false}, {15, 10, false}, {15, 22, false}, {22, 15, false},
    {15, 23, false}, {15, 17, true},  {15, 24, true}, {22, 17, true}, {10, 11, true},  {9, 9, true},    {31, 0, true},
};

TEST_F(LayerMatrix, ContactsHappenExactlyForAllowedPairs) {
  // Each case twice: the matrix set before the scene starts, and after its colliders exist.
  for (bool setLate : {false, true})
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.mover << " vs " << c.target << (setLate ? " (set late)" : ""));
      Physics::ResetLayerCollisions();
      if (!setLate) IgnoreGamePairs();
      std::vector<Event> events;
      TestWorld w;
      if (!setLate) IgnoreGamePairs();  // a fresh engine resets statics
      w.Start([&](Scene& s) {
        Record(Box(s, "Target", {0, 0, 3}, {1, 1, 0.2f}, c.target), events);
        GameObject* shot = Ball(s, "Shot", {0, 0, 0}, 0.05f, c.mover);
        AddBody(shot, false, false, true, 0.01f)->SetVelocity({0, 0, 300});  // swept
        GameObject* crate = Box(s, "Crate", {5, 0.6f, 0}, {1, 1, 1}, c.mover);
        AddBody(crate, false, true);  // simulated
        Record(Box(s, "Floor", {5, 0, 0}, {2, 0.2f, 2}, c.target), events);
      });
      if (setLate) {
        w.scene().System<PhysicsWorld>().SyncTransforms();  // everything is in the simulation now
        IgnoreGamePairs();
      }
      w.Frames(40);
      EXPECT_EQ(Count(events, "enter", "Target", "Shot"), c.touches ? 1 : 0);
      EXPECT_EQ(Count(events, "enter", "Floor", "Crate"), c.touches ? 1 : 0);
    }
}

TEST_F(LayerMatrix, ALayerChangedAtRunTimeTakesEffect) {
  IgnoreGamePairs();
  GameObject* crate = nullptr;
  world.Start([&](Scene& s) {
    Record(Box(s, "Floor", {0, 0, 0}, {4, 0.2f, 4}, 22), log);
    crate = Box(s, "Crate", {0, 0.6f, 0}, {1, 1, 1}, 15);
    AddBody(crate, false, true);
  });
  world.Frames(10);
  EXPECT_LT(crate->transform().position().y, 0.5f);  // falls through: 15 and 22 never touch
  EXPECT_EQ(Count(log, "enter", "Floor"), 0);
  crate->SetLayer(17);
  crate->transform().SetPosition({0, 0.6f, 0});
  world.Frames(30);
  EXPECT_EQ(Count(log, "enter", "Floor", "Crate"), 1);
  EXPECT_NEAR(crate->transform().position().y, 0.6f, 0.02f);
}

TEST_F(LayerMatrix, APairAllowedAgainAtRunTimeTouches) {
  // Overlapping from the start, kept apart only by the matrix.
  Physics::IgnoreLayerCollision(15, 22, true);
  world.Start([&](Scene& s) {
    Record(Box(s, "Floor", {0, 0, 0}, {4, 0.2f, 4}, 22), log);
    AddBody(Box(s, "Crate", {0, 0.5f, 0}, {1, 1, 1}, 15), true);
  });
  world.Frames(10);
  EXPECT_EQ(Count(log, "enter", "Floor", "Crate"), 0);
  Physics::IgnoreLayerCollision(15, 22, false);
  world.Frames(10);
  EXPECT_EQ(Count(log, "enter", "Floor", "Crate"), 1);
}

}  // namespace
}  // namespace horde::test
