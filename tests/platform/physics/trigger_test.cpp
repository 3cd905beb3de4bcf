// Trigger volumes: enter and exit against colliders with a body or a controller, the layer matrix
// applying, fast bodies included.
#include "physics_fixture.h"

namespace horde::test {
namespace {

using Triggers = PhysicsTest;

// The volume gets no body here, so it stays static unless the caller adds one. The object is
// returned so that a test can pass it straight to Record or AddBody.
GameObject* Volume(Scene& s, const std::string& name, const Vec3& position, const Vec3& size, int layer) {
  GameObject* g = Box(s, name, position, size, layer);
  g->GetComponent<BoxCollider>()->SetTrigger(true);
  return g;
}

TEST_F(Triggers, AFastProjectileLeavingTheFlightVolumeReportsTheExit) {
  world.Start([&](Scene& s) {
    Record(Volume(s, "Bounds", {0, 0, 10}, {10, 10, 20}, 6), log);
    GameObject* shot = Ball(s, "Shot", {0, 0, 1}, 0.03f, 15);
    AddBody(shot, false, false, true, 0.01f)->SetVelocity({0, 0, 400});
    Record(shot, log);
  });
  // The shot starts at z = 1 and covers 400 / 60, about 6.67 units, a step. Two steps leave it
  // near z = 14.3, still inside the box that ends at z = 20, and the third takes it to 21.
  world.Frames(2);
  EXPECT_EQ(Count(log, "trigger-enter", "Shot", "Bounds"), 1);
  EXPECT_EQ(Count(log, "trigger-enter", "Bounds", "Shot"), 1);
  world.Frames(5);  // 6.7 units a step: out of the 20-unit box by the third step
  ASSERT_EQ(Count(log, "trigger-exit", "Shot", "Bounds"), 1);
  EXPECT_EQ(Count(log, "trigger-exit", "Bounds", "Shot"), 1);
  EXPECT_EQ(First(log, "trigger-exit", "Shot")->step, 3);
  EXPECT_EQ(Count(log, "enter", "Shot"), 0);  // triggers never block or make contacts
}

TEST_F(Triggers, NeedABodyOrAControllerOnOneSide) {
  world.Start([&](Scene& s) {
    Record(Volume(s, "Zone", {0, 0, 0}, {4, 4, 4}, 0), log);
    // Overlaps the zone completely, yet neither of the two has a body or controller, so the pair
    // must stay silent.
    Record(Box(s, "Static", {0, 0, 0}, {1, 1, 1}), log);
    GameObject* k = Box(s, "Kinematic", {1, 0, 0}, {1, 1, 1});
    AddBody(k, true);
    Record(k, log);
    GameObject* player = s.CreateObject("Player");
    // The player has no Rigidbody; the controller alone has to make the zone report it.
    player->AddComponent<CharacterController>()->radius = 0.3f;
    Record(player, log);
    // A trigger that moves with a body touches a static collider.
    GameObject* probe = Volume(s, "Probe", {5, 0, 0}, {1, 1, 1}, 0);
    AddBody(probe, true);
    Record(probe, log);
    // Post spans x from 5 to 6 and Probe from 4.5 to 5.5, so they overlap by half a unit, well
    // clear of Zone, which ends at x = 2.
    Box(s, "Post", {5.5f, 0, 0}, {1, 1, 1});
  });
  world.Frames(2);
  EXPECT_EQ(Count(log, "trigger-enter", "Zone", "Static"), 0);
  EXPECT_EQ(Count(log, "trigger-enter", "Static"), 0);
  EXPECT_EQ(Count(log, "trigger-enter", "Zone", "Kinematic"), 1);
  EXPECT_EQ(Count(log, "trigger-enter", "Kinematic", "Zone"), 1);
  EXPECT_EQ(Count(log, "trigger-enter", "Zone", "Player"), 1);
  EXPECT_EQ(Count(log, "trigger-enter", "Probe", "Post"), 1);
}

TEST_F(Triggers, TheLayerMatrixAppliesToTriggers) {
  Physics::IgnoreLayerCollision(6, 9);
  world.Start([&](Scene& s) {
    Record(Volume(s, "Bounds", {0, 0, 0}, {4, 4, 4}, 6), log);
    GameObject* gun = Box(s, "Gun", {0, 0, 0}, {0.2f, 0.2f, 0.5f}, 9);
    AddBody(gun, true);
    // The control for the gun: also a kinematic body at the volume's centre, but on layer 15. Its
    // enter shows that the volume works, so the gun's missing one comes from the ignored layer
    // pair.
    GameObject* shot = Ball(s, "Shot", {0, 0, 0}, 0.03f, 15);
    AddBody(shot, true);
  });
  world.Frames(2);
  EXPECT_EQ(Count(log, "trigger-enter", "Bounds", "Gun"), 0);
  EXPECT_EQ(Count(log, "trigger-enter", "Bounds", "Shot"), 1);
}

TEST_F(Triggers, HidingEitherSideEndsThePairWithoutAnExitAndShowingEntersAgain) {
  GameObject* mover = nullptr;
  world.Start([&](Scene& s) {
    Record(Volume(s, "Zone", {0, 0, 0}, {4, 4, 4}, 0), log);
    mover = Ball(s, "Ball", {0, 0, 0}, 0.5f);
    AddBody(mover, true);
    Record(mover, log);
  });
  world.Frames(2);
  mover->SetActive(false);
  world.Frames(2);
  mover->SetActive(true);
  world.Frames(2);
  // The log is not cleared between phases, so the counts add up: one enter from the start and one
  // from showing the ball again.
  EXPECT_EQ(Count(log, "trigger-enter", "Zone", "Ball"), 2);
  EXPECT_EQ(Count(log, "trigger-exit", "Zone"), 0);
  // Moving out reports the exit on both sides.
  mover->transform().SetPosition({10, 0, 0});
  world.Frames(2);
  EXPECT_EQ(Count(log, "trigger-exit", "Zone", "Ball"), 1);
  EXPECT_EQ(Count(log, "trigger-exit", "Ball", "Zone"), 1);
}

}  // namespace
}  // namespace horde::test
