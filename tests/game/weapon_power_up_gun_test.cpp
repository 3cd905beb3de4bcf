// The inventory bridge and the power-up gun through the real character: the start-up equip, a
// power-up gun taken in and drawn, handed back (own gun drawn 0.5 s later, the power-up gun gone
// 2 s after that), the upgrade screen stopping game time, and the relay opening it.
#include <gtest/gtest.h>

#include <vector>

#include "economy/weapon_upgrade_ui.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "player/inventory_manager.h"
#include "weapon_gun_rig.h"
#include "weapon_kit/character_animation_event_handler.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit_test_rig.h"

namespace horde::test {
namespace {

struct PowerUpGunTest : ::testing::Test {
  TestWorld world{64};
  // Takes the world's engine, so it has to be declared after the world.
  ScriptedInputSession input{world.engine()};
  std::unique_ptr<AnimatorController> armsController = MakeArmsController("test_arms");
  GunRig rig;
  // These are filled while the scene is built in SetUp and point to objects the scene holds.
  CharacterControl* control = nullptr;
  InventoryManager* bridge = nullptr;
  Character* character = nullptr;
  CharacterAnimationEventHandler* relay = nullptr;
  Inventory* inventory = nullptr;
  // Kept in inventory order, so guns[i] is the gun the bridge returns for index i.
  std::vector<BuiltGun> guns;
  GameObject* upgradeButton = nullptr;

  void SetUp() override {
    // Time scale is static, and the upgrade screen sets it to 0. It is set to 1 both here and in
    // TearDown so that no test begins with game time stopped.
    Time::SetTimeScale(1.0f);
    world.Start([&](Scene& s) {
      GameObject* root = s.CreateObject("Player Rig");
      control = root->AddComponent<CharacterControl>();
      bridge = root->AddComponent<InventoryManager>();
      GameObject* main = s.CreateObject("Character", root);
      character = main->AddComponent<Character>();
      GameObject* eye = s.CreateObject("Main Camera", main);
      character->cameraWorld = Handle<Camera>(eye->AddComponent<Camera>());
      GameObject* arms = s.CreateObject("Arms", eye);
      Animator* animator = arms->AddComponent<Animator>();
      animator->controller = AssetRef<AnimatorController>(armsController.get());
      character->characterAnimator = Handle<Animator>(animator);
      relay = arms->AddComponent<CharacterAnimationEventHandler>();
      // The guns are built below the inventory, which sits under the arms and the camera, so they
      // follow the view as in a real player rig.
      GameObject* inv = s.CreateObject("Inventory", arms);
      inventory = inv->AddComponent<Inventory>();
      for (int i = 0; i < 3; ++i) guns.push_back(rig.BuildGun(s, inv, "Gun " + std::to_string(i)));
      character->inventory = Handle<InventoryBehaviour>(inventory);
      control->CharacterMain = Handle<GameObject>(main);
      control->InventoryControl = Handle<InventoryManager>(bridge);
      bridge->MainInventory = Handle<Inventory>(inventory);
      upgradeButton = s.CreateObject("Upgrade Button");
      s.CreateObject("Upgrade Screen")->AddComponent<WeaponUpgradeUI>()->UpgradeButton =
          Handle<GameObject>(upgradeButton);
    });
    // The other player code reaches the bridge through this static instance, so it must be the one
    // built here and not a leftover from an earlier test.
    ASSERT_EQ(InventoryManager::Instance, bridge);
    world.Frames(1);  // first active: the stored gun is equipped through the holster sequence
    // Both flags must be clear: the first is set while the gun is being put away, the second once
    // it is away. Starting a test earlier would mix its own weapon switch with the start-up one.
    ASSERT_TRUE(world.FramesUntil([&] { return !character->holstering && !character->holstered; }, 200));
  }
  void TearDown() override { Time::SetTimeScale(1.0f); }

  // Builds the gun without a parent and outside the inventory, so that taking it in is left to
  // SetPowerUpWeapon. It needs the running scene, so it can be called only after SetUp has started
  // the world.
  GameObject* MakePowerUpGun() {
    BuiltGun g = rig.BuildGun(world.scene(), nullptr, "Shotgun", 120, 90, 6, 4.0f, 8);
    g.object->AddComponent<TestRewardGun>()->NumberOfUse = 3;
    return g.object;
  }
  // Gives null when nothing is equipped, so a wait for a certain gun simply continues through such
  // frames.
  GameObject* Drawn() const {
    WeaponBehaviour* gun = character->equippedWeapon.Get();
    return gun ? &gun->gameObject() : nullptr;
  }
};

TEST_F(PowerUpGunTest, TheStoredGunIsDrawnAtStart) {
  EXPECT_EQ(inventory->weapons.size(), 3u);
  EXPECT_EQ(Drawn(), guns[0].object);
  EXPECT_EQ(bridge->GetCurrentWeapon(), guns[0].object);
  EXPECT_TRUE(guns[0].object->activeSelf());
  EXPECT_FALSE(guns[1].object->activeSelf());
  EXPECT_EQ(guns[0].weapon->GetAmmunitionCurrent(), 30);
}

TEST_F(PowerUpGunTest, APowerUpGunIsTakenInAtTheEndAndDrawn) {
  GameObject* power = MakePowerUpGun();
  control->SetPowerUpWeapon(power);
  // The own guns fill indices 0 to 2, so the new one lands at 3. It is in the list at once, while
  // drawing it takes further frames.
  EXPECT_EQ(bridge->GetPowerWPIndex(), 3);
  EXPECT_EQ(bridge->GetWeaponAtIndex(3), power);
  ASSERT_TRUE(world.FramesUntil([&] { return Drawn() == power; }, 200));
  EXPECT_EQ(inventory->GetEquippedIndex(), 3);
  EXPECT_TRUE(control->CheckIfHoldingPowerWeapon());
  // The control's index stays on the own gun although the inventory now has 3 equipped. That is
  // how the gun to return to is remembered.
  EXPECT_EQ(control->CurrentGunIndex, 0);
}

TEST_F(PowerUpGunTest, HandingBackDrawsTheOwnGunThenDiscardsThePowerUpGun) {
  // A handle is used instead of a raw pointer because the object is destroyed during the test, and
  // the handle then reads as null.
  Handle<GameObject> power(MakePowerUpGun());
  control->SetPowerUpWeapon(power.Get());
  ASSERT_TRUE(world.FramesUntil([&] { return Drawn() == power.Get(); }, 200));
  EXPECT_FALSE(upgradeButton->activeSelf()) << "no upgrades while the power-up gun is held";

  const double t0 = Time::time();
  control->RemovePowerUpWeapon();
  // Advances to a moment measured from the hand-back, not by a fixed amount. Frames spent in
  // FramesUntil are thus counted, and the 2.45 s mark stays right however long the draw took.
  auto until = [&](double t) { world.Seconds(t0 + t - Time::time()); };
  // Each deadline is checked 0.05 s before and after, which is three frames at 60 a second: 0.45
  // and 0.55 around the switch, 2.45 and 2.55 around the removal.
  until(0.45);
  EXPECT_EQ(Drawn(), power.Get()) << "no switch before 0.5 s";
  EXPECT_FALSE(character->holstered);
  until(0.55);
  EXPECT_TRUE(character->holstered) << "the switch starts at 0.5 s";
  ASSERT_TRUE(world.FramesUntil([&] { return Drawn() == guns[0].object; }, 200));
  // Still there while the switch completes; gone 2.5 s after the hand-back.
  until(2.45);
  EXPECT_NE(power.Get(), nullptr);
  EXPECT_EQ(inventory->weapons.size(), 4u);
  EXPECT_FALSE(upgradeButton->activeSelf());
  until(2.55);
  EXPECT_EQ(power.Get(), nullptr);
  EXPECT_TRUE(upgradeButton->activeSelf());
  // Removing the last entry leaves the own guns at their old indices, so index 0 still means the
  // drawn gun.
  EXPECT_EQ(inventory->weapons.size(), 3u);
  EXPECT_EQ(inventory->GetEquippedIndex(), 0);
  EXPECT_EQ(bridge->GetWeaponAtIndex(3), nullptr);
}

TEST_F(PowerUpGunTest, TheUpgradeScreenStopsGameTimeWhileOpen) {
  bridge->ShowGunUpgrade();
  EXPECT_TRUE(bridge->CheckIfUpgrading());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  const double before = Time::time();
  world.Frames(10);
  // An exact comparison works here: at scale 0 the ten frames add nothing at all to game time.
  EXPECT_EQ(Time::time(), before);
  bridge->TurnOffGunUpgrade();
  EXPECT_FALSE(bridge->CheckIfUpgrading());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PowerUpGunTest, UpgradingRaisesTheGunAndTheRelayOpensTheScreenThenItCloses) {
  // The first call only raises the gun. The screen waits for the animation event, which the test
  // sends through the relay itself instead of playing the animation to that point.
  control->UpgradingWeapon();
  EXPECT_TRUE(character->IsInspecting());
  EXPECT_FALSE(bridge->CheckIfUpgrading());
  // The inspection animation's upgrade-start event.
  relay->OnAnimationUpgradeStart();
  EXPECT_TRUE(bridge->CheckIfUpgrading());
  // The same call works as a toggle: with the screen open it closes it, lowers the gun and lets
  // game time run again.
  control->UpgradingWeapon();
  EXPECT_FALSE(bridge->CheckIfUpgrading());
  EXPECT_FALSE(character->IsInspecting());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PowerUpGunTest, AStatRewardRecomputesTheDrawnGun) {
  control->UpgradePower();
  EXPECT_FLOAT_EQ(guns[0].weapon->FinalDamage, 40 * 1.3f);
  // The shots come before the upgrade so that the magazine is not full when its size grows from 30
  // to 45, which is 1.5 times. The upgrade then starts a reload by itself.
  for (int i = 0; i < 5; ++i) guns[0].weapon->Fire(1);
  control->UpgradeAmmo();
  EXPECT_EQ(guns[0].weapon->GetAmmunitionTotal(), 45);
  EXPECT_TRUE(character->IsReloading());
}

TEST_F(PowerUpGunTest, AskingPastTheLastGunAnswersNoneAndSaysSo) {
  Log::StartCapture();
  EXPECT_EQ(bridge->GetWeaponAtIndex(1), guns[1].object);
  // Three guns make 2 the last valid index, so 3 is the first one past the end. The capture spans
  // both calls to catch the gun's name from one and "null" from the other.
  EXPECT_EQ(bridge->GetWeaponAtIndex(3), nullptr);
  Log::StopCapture();
  EXPECT_TRUE(Log::CapturedContains("Gun 1"));
  EXPECT_TRUE(Log::CapturedContains("null"));
}

}  // namespace
}  // namespace horde::test
