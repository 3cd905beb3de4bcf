// The procedural motions of the shipped player rig: the gun rig and the camera rig each carry a
// sway and a recoil motion on top of the arms' and body's animation, every gun has its recoil
// data, and firing kicks both rigs, which settle back once the burst is released.
#include <gtest/gtest.h>

#include <vector>

#include "app/all_types.h"
#include "platform/core/log.h"
#include "platform/data/json_scene_source.h"
#include "player/character_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/character.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit/motion_applier.h"
#include "weapon_kit/motion_feel.h"
#include "weapon_kit/motion_kinds.h"
#include "weapon_kit/weapon.h"

namespace horde::test {
namespace {

class ShippedMotion : public ::testing::Test {
 protected:
  // Runs once, ahead of the first SetUp, so the component types are registered before a scene is
  // loaded from JSON.
  static void SetUpTestSuite() { RegisterAllTypes(); }

  void SetUp() override {
    ResetShippedAssets();
    // Capturing starts before the load so that messages logged while loading are included when a
    // test looks for missing references.
    Log::StartCapture();
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
    // Gives the rig time to come to rest. The firing test relies on this when it expects the gun's
    // spring to start near zero.
    world.Seconds(1.5);
    world.scene().FindObjectsOfType<RecoilMotion>(recoils);
  }
  void TearDown() override { Log::StopCapture(); }

  Character& character() { return *CharacterControl::Instance->GetCharacter(); }
  // Returns the first recoil motion of that type, or null if the scene has none, so callers assert
  // the result before using it.
  RecoilMotion* RecoilOf(MotionType type) {
    for (RecoilMotion* r : recoils)
      if (r->motionType == type) return r;
    return nullptr;
  }

  // Members are destroyed in reverse order, so declaring the source first makes it outlive the
  // world that was loaded from it.
  JsonSceneSource source{ShippedAssetsDir()};
  TestWorld world;
  std::vector<RecoilMotion*> recoils;
};

TEST_F(ShippedMotion, BothRigsCarrySwayAndRecoilOnTopOfTheirAnimation) {
  std::vector<MotionApplier*> appliers;
  world.scene().FindObjectsOfType<MotionApplier>(appliers);
  ASSERT_EQ(appliers.size(), 2u);
  for (MotionApplier* a : appliers) {
    SCOPED_TRACE(a->gameObject().Path());
    EXPECT_EQ(a->applyMode, ApplyMode::Add) << "the rig parts are posed by animators every frame";
    ASSERT_EQ(a->motions.size(), 2u);
    // The order is fixed: sway in slot 0, recoil in slot 1. The casts also fail on an empty
    // handle, so this checks that both references were resolved.
    EXPECT_NE(dynamic_cast<SwayMotion*>(a->motions[0].Get()), nullptr);
    EXPECT_NE(dynamic_cast<RecoilMotion*>(a->motions[1].Get()), nullptr);
  }
  ASSERT_NE(RecoilOf(MotionType::Item), nullptr);
  ASSERT_NE(RecoilOf(MotionType::Camera), nullptr);
  EXPECT_EQ(RecoilOf(MotionType::Camera)->gameObject().name, "Head");

  // The player's own guns (the power-up guns carry theirs in their templates).
  const auto* inventory = dynamic_cast<const Inventory*>(character().GetInventory());
  ASSERT_NE(inventory, nullptr);
  ASSERT_EQ(inventory->weapons.size(), 4u);
  // Both rigs need data from the same gun, so a gun with only Item data would kick the arms and
  // leave the camera still.
  for (const auto& gun : inventory->weapons) {
    const auto* data = gun->GetComponent<ItemAnimationDataBehaviour>();
    ASSERT_NE(data, nullptr) << gun->gameObject().name;
    EXPECT_NE(data->GetRecoilData(MotionType::Item), nullptr) << gun->gameObject().name;
    EXPECT_NE(data->GetRecoilData(MotionType::Camera), nullptr) << gun->gameObject().name;
  }
  EXPECT_FALSE(Log::CapturedContains("has missing references"));
}

TEST_F(ShippedMotion, FiringKicksBothRigsAndReleasingSettlesThem) {
  RecoilMotion* gun = RecoilOf(MotionType::Item);
  RecoilMotion* camera = RecoilOf(MotionType::Camera);
  ASSERT_NE(gun, nullptr);
  ASSERT_NE(camera, nullptr);
  // Establishes that the spring is at rest, so the peaks measured below come from the shots and
  // not from drawing the gun.
  EXPECT_LT(glm::length(gun->springLocation.currentValue), 1e-4f);
  float gunKick = 0, gunTurn = 0, cameraTurn = 0;
  for (int frame = 0; frame < 40; ++frame) {  // two pistol shots
    character().StartFiring(true);
    world.Frames(1);
    // The largest value over all frames is kept because the spring is already on its way back
    // between shots. A single reading at the end could miss the kick.
    gunKick = std::max(gunKick, glm::length(gun->springLocation.currentValue));
    gunTurn = std::max(gunTurn, glm::length(gun->springRotation.currentValue));
    cameraTurn = std::max(cameraTurn, glm::length(camera->springRotation.currentValue));
  }
  // Without this, a gun that failed to fire would show up only as a confusing lack of recoil.
  ASSERT_GE(character().GetShotsFired(), 2);
  EXPECT_GT(gunKick, 0.02f) << "a visible kick back, in units of the rig";
  EXPECT_GT(gunTurn, 2.0f) << "degrees";
  EXPECT_GT(cameraTurn, 0.2f) << "degrees";
  EXPECT_LT(cameraTurn, 2.0f) << "the view must stay on target";
  character().StartFiring(false);
  world.Seconds(1.5);
  // A damped spring approaches rest gradually, so the limits are small but not zero: 0.001 rig
  // units for the location and 0.05 degrees for the rotations.
  EXPECT_LT(glm::length(gun->springLocation.currentValue), 1e-3f);
  EXPECT_LT(glm::length(gun->springRotation.currentValue), 0.05f);
  EXPECT_LT(glm::length(camera->springRotation.currentValue), 0.05f);
}

}  // namespace
}  // namespace horde::test
