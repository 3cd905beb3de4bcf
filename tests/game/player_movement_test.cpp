// The run from one stage to the next on a real path agent over a baked navigation mesh: the wait
// before moving, the view steering, the stage started 2 units before arrival, firing on arrival.
#include <gtest/gtest.h>

#include "game_flow/single_stage_manager.h"
#include "player_test_rig.h"

namespace horde::test {
namespace {

// SetUp lays a flat ground, puts a stage 12 units ahead of the player and bakes the mesh; the
// tests then call MoveToTarget and step frames. While the agent runs, they compare its remaining
// distance with the movement, look and run inputs that the control gives the character. The same
// run also opens the stage and hands over the fire permission and the turning limits, so the order
// of those events is checked along with the motion.
struct MovementTest : PlayerRigTest {
  SingleStageManager* stage = nullptr;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  GameObject* lookTarget = nullptr;

  void SetUp() override {
    StartRig([&](Scene& s) {
      GameObject* ground = s.CreateObject("Ground");
      auto* surface = ground->AddComponent<NavSurface>();
      // With a height of 1 the top of the box lies at y = 0, level with the stage.
      surface->center = Vec3(0, -0.5f, 0);
      surface->size = Vec3(60, 1, 60);
      GameObject* stageObject = s.CreateObject("Stage 1");
      stageObject->transform().SetPosition(Vec3(0, 0, 12));
      stage = stageObject->AddComponent<SingleStageManager>();
      left = s.CreateObject("Left", stageObject);
      left->transform().SetLocalPosition(Vec3(-4, 0, 6));
      right = s.CreateObject("Right", stageObject);
      right->transform().SetLocalPosition(Vec3(4, 0, 6));
      lookTarget = s.CreateObject("Look", stageObject);
      lookTarget->transform().SetLocalPosition(Vec3(0, 1, 8));
      stage->LeftLimit = Handle<GameObject>(left);
      stage->RightLimit = Handle<GameObject>(right);
      stage->LookTarget = Handle<GameObject>(lookTarget);
      s.CreateObject("Zombie", stageObject);
      // Children are numbered in creation order: Left, Right and Look take 0 to 2, so the zombie
      // is child 3. A new child created before it would shift this index.
      stage->EnemyList.push_back(Handle<GameObject>(stageObject->child(3)));
    });
    // The scan has to follow StartRig, because it bakes the surface created in the callback.
    ASSERT_TRUE(Navigation::Scan());
    agent->enableRotation = false;
  }
  Character& ch() { return *kit.character; }
};

TEST_F(MovementTest, StageStartsTwoUnitsBeforeArrivalAndFiringWaitsForArrival) {
  control->MoveToTarget(&stage->gameObject());
  EXPECT_TRUE(control->CharacterMovingToTG);
  EXPECT_FALSE(control->AllowedToFire);
  // Negative means that no start has been seen yet, so the condition below stores the distance of
  // the first frame only.
  float remainingAtStart = -1;
  ASSERT_TRUE(world.FramesUntil(
      [&] {
        if (stage->StageStarted && remainingAtStart < 0) {
          remainingAtStart = agent->remainingDistance();
          EXPECT_FALSE(control->AllowedToFire);
        }
        return !control->CharacterMovingToTG;
      },
      600));
  EXPECT_GT(remainingAtStart, 1.5f);  // one frame of running short of 2 units
  EXPECT_LT(remainingAtStart, 2.0f);
  EXPECT_TRUE(control->AllowedToFire);
  // The limits are world positions: the left one is (-4, 0, 18), the stage's z of 12 plus the
  // local 6.
  EXPECT_EQ(control->LeftRotationLimit, left->transform().position());
  EXPECT_EQ(control->RightRotationLimit, right->transform().position());
  EXPECT_EQ(ch().GetInputMovement(), Vec2(0, 0));
  EXPECT_EQ(ch().GetInputLook(), Vec2(0, 0));
  EXPECT_NEAR(glm::length(agent->position() - Vec3(0, 0, 12)), 0.0f, agent->endReachedDistance + 0.05f);
}

TEST_F(MovementTest, RunningPoseWaitsHalfASecondAndDropsNearTheEnd) {
  control->MoveToTarget(&stage->gameObject());
  world.Seconds(0.3);
  EXPECT_FALSE(ch().holdingButtonRun);
  // 0.7 s in all, past the half-second wait.
  world.Seconds(0.4);
  EXPECT_TRUE(ch().holdingButtonRun);
  EXPECT_EQ(ch().GetInputMovement(), Vec2(0, 1));
  ASSERT_TRUE(world.FramesUntil([&] { return agent->remainingDistance() < 2.9f; }, 600));
  EXPECT_FALSE(ch().holdingButtonRun);
}

TEST_F(MovementTest, NoSteeringWhileTheGameIsSlowed) {
  // Facing sideways: the steering wants to turn the view back to the path.
  ch().transform().SetRotation(math::Euler(0, 90, 0));
  control->MoveToTarget(&stage->gameObject());
  // Past the wait, so only the slowed time can be holding the steering back.
  world.Seconds(0.6);
  Time::SetTimeScale(0.5f);
  for (int i = 0; i < 30; ++i) {
    world.Frames(1);
    EXPECT_EQ(ch().GetInputLook(), Vec2(0, 0));
  }
  Time::SetTimeScale(1.0f);
  world.Frames(1);
  EXPECT_LT(ch().GetInputLook().x, -1.0f);
}

TEST_F(MovementTest, PetStandsLeftAndAheadOfTheAgentAndEnemiesComeFromTheTarget) {
  EXPECT_EQ(control->GetEnemies(), nullptr);
  // The agent stands on the mesh's surface, which lies a hair above the ground box.
  EXPECT_NEAR(glm::length(control->GetPetPos() - (agent->position() + Vec3(-2, 0, 3))), 0.0f, 1e-4f);
  // The same place measured from the origin, where the agent stands; the wider tolerance absorbs
  // the mesh's height.
  EXPECT_NEAR(glm::length(control->GetPetPos() - Vec3(-2, 0, 3)), 0.0f, 1e-2f);
  control->MoveToTarget(&stage->gameObject());
  ASSERT_NE(control->GetEnemies(), nullptr);
  EXPECT_EQ(control->GetEnemies()->size(), 1u);
  GameObject* pet = world.scene().CreateObject("Pet");
  control->AddFollower(pet);
  ASSERT_EQ(control->Followers.size(), 1u);
  EXPECT_EQ(control->Followers[0].Get(), pet);
}

}  // namespace
}  // namespace horde::test
