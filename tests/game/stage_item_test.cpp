// Reward items offered by a stage: one pick hides them all and applies only the picked reward, at
// the end of its half-second flight to the player.
#include "game_flow/stage_item.h"

#include <gtest/gtest.h>

#include "game_flow/single_stage_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "player/character_control.h"
#include "player/reward_item_behavior.h"
#include "test_world.h"

namespace horde {

class CountingReward : public RewardItemBehavior {
  HORDE_COMPONENT(CountingReward, RewardItemBehavior)
 public:
  int applied = 0;
  Vec3 appliedAt{0, 0, 0};
  void ApplyItemToCharacter() override {
    ++applied;
    // Recorded at the moment of applying, so the test can tell where the flight had brought the
    // reward.
    appliedAt = transform().position();
  }
  void UsedItem() override {}
  void FinishedUsedItem() override {}
};
HORDE_DEFINE_COMPONENT(CountingReward)
void CountingReward::Describe(TypeBuilder<CountingReward>&) {}

namespace {

struct StageItemTest : ::testing::Test {
  test::TestWorld world;
  SingleStageManager* stage = nullptr;
  std::vector<StageItem*> items;
  std::vector<CountingReward*> rewards;
  GameObject* playerBody = nullptr;

  void SetUp() override {
    world.Start([&](Scene& s) {
      auto* cc = s.CreateObject("Player")->AddComponent<CharacterControl>();
      playerBody = s.CreateObject("Body");
      playerBody->transform().SetPosition({0, 1, -2});
      // The flight's target is this body and not the Player object, which is why the landing point
      // is checked against (0, 1, -2).
      cc->CharacterMain = Handle<GameObject>(playerBody);
      GameObject* st = s.CreateObject("Stage");
      stage = st->AddComponent<SingleStageManager>();
      for (int i = 0; i < 3; ++i) {
        GameObject* item = s.CreateObject("Item " + std::to_string(i), st);
        // Places the items at x = -2, 0 and 2, all at height 1 and z = 5, so items[1] is straight
        // ahead of the ray test's origin.
        item->transform().SetLocalPosition({-2.0f + 2.0f * i, 1, 5});
        items.push_back(item->AddComponent<StageItem>());
        GameObject* visual = s.CreateObject("Pickup", item);
        // The reward and the collider sit on a child of the item, so a hit on the collider has to
        // be traced up to the StageItem.
        rewards.push_back(visual->AddComponent<CountingReward>());
        visual->AddComponent<BoxCollider>()->size = {1, 1, 1};
      }
    });
    // There is no GameControl in this scene, so the stage is set up by hand before it starts.
    stage->SetUp();
    stage->StartStage();  // no enemies: items are offered at once
  }
};

TEST_F(StageItemTest, PickingOneOfThreeHidesAllAndAppliesOnlyItAtTheEndOfItsFlight) {
  ASSERT_EQ(stage->StageStatus, SingleStageManager::SType::PickingItems);
  for (auto* i : items) EXPECT_TRUE(i->gameObject().activeSelf());
  items[1]->UsedItem();
  items[1]->UsedItem();  // a second pick is ignored
  for (auto* i : items) EXPECT_FALSE(i->gameObject().activeSelf()) << "every item hides at once";
  // The flight lasts 30 frames at 60 a second: 29 frames leave it unfinished, and two more make
  // 31. The reward must still arrive although its item is already hidden.
  world.Frames(29);
  EXPECT_EQ(rewards[1]->applied, 0) << "still flying";
  world.Frames(2);
  EXPECT_EQ(rewards[1]->applied, 1);
  EXPECT_EQ(rewards[0]->applied + rewards[2]->applied, 0);
  EXPECT_NEAR(glm::length(rewards[1]->appliedAt - Vec3(0, 1, -2)), 0.0f, 1e-4f) << "landed on the player";
  // The pick moves the stage on from PickingItems.
  EXPECT_EQ(stage->StageStatus, SingleStageManager::SType::ChoosingRoad);
}

TEST_F(StageItemTest, TheSelectionRayOnAChildColliderReachesTheItem) {
  // The items were placed through their transforms, so the colliders are brought up to date before
  // the ray is cast.
  Physics::SyncTransforms();
  RaycastHit hit;
  // Runs along x = 0 at height 1: it meets the middle one-unit box near z = 4.5 and passes the
  // neighbours, two units to either side.
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20.0f, Physics::kAllLayers, hit));
  ASSERT_NE(hit.gameObject, nullptr);
  EXPECT_EQ(hit.gameObject->name, "Pickup");
  StageItem* found = hit.gameObject->GetComponentInParent<StageItem>();
  EXPECT_EQ(found, items[1]);
}

}  // namespace
}  // namespace horde
