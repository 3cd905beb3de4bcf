// Reward items applied to the player: the damage and ammunition boosts, the power-up gun handed
// to the inventory and taken back, and the pet reward adding followers.
#include <gtest/gtest.h>

#include "dev_keys_switch.h"
#include "player/inventory_manager.h"
#include "player/pet_behavior.h"
#include "player/power_up_pet.h"
#include "player/reward_gun.h"
#include "player/reward_powers.h"
#include "player_test_rig.h"
#include "weapon_kit/inventory.h"

namespace horde::test {
namespace {

struct RewardItemsTest : PlayerRigTest {
  Inventory* inventory = nullptr;
  RewardGun* reward = nullptr;
  TestGun* powerGun = nullptr;
  Template petTemplate;

  void SetUp() override {
    StartRig([&](Scene& s) {
      // The real inventory and its bridge, holding the rig's two test guns.
      inventory = kit.inventory->gameObject().AddComponent<Inventory>();
      kit.character->inventory = Handle<InventoryBehaviour>(inventory);
      auto* bridge = s.CreateObject("Inventory Manager")->AddComponent<InventoryManager>();
      bridge->MainInventory = Handle<Inventory>(inventory);
      control->InventoryControl = Handle<InventoryManager>(bridge);
      // A power-up gun lying in a stage.
      GameObject* gun = s.CreateObject("Power Gun");
      gun->transform().SetPosition(Vec3(3, 0, 8));
      powerGun = gun->AddComponent<TestGun>();
      reward = gun->AddComponent<RewardGun>();
      reward->NumberOfUse = 2;
      // The pet prototype: built here, then taken out of the scene so it never goes live.
      GameObject* pet = s.CreateObject("Pet Dog");
      pet->AddComponent<PathAgent>();
      pet->AddComponent<PetBehavior>();
      petTemplate.prototype = s.DetachRoot(pet);
    });
  }

  bool Holding(WeaponBehaviour* gun) { return kit.character->equippedWeapon.Get() == gun && !kit.character->holstered; }
};

TEST_F(RewardItemsTest, BoostsAddToTheBonusesEachTimeTheyAreApplied) {
  using P = RewardPowers::PowerType;
  struct Case {
    std::vector<P> rewards;
    float damage;
    float ammo;
  };
  const std::vector<Case> cases = {
      {{P::Power}, 0.3f, 0.0f},
      {{P::Power, P::Power}, 0.6f, 0.0f},
      {{P::Ammo}, 0.0f, 0.5f},
      {{P::Ammo, P::Power, P::Ammo}, 0.3f, 1.0f},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    control->DamageMultiplier = control->AmmoMultiplier = 0;
    for (P kind : cases[i].rewards) {
      auto* boost = world.scene().CreateObject("Boost")->AddComponent<RewardPowers>();
      boost->Power = kind;
      boost->ApplyItemToCharacter();
    }
    EXPECT_FLOAT_EQ(control->DamageMultiplier, cases[i].damage);
    EXPECT_FLOAT_EQ(control->AmmoMultiplier, cases[i].ammo);
  }
}

TEST_F(RewardItemsTest, AmmunitionBoostTriesAReloadAtOnce) {
  kit.gunA->ammo = 10;
  const int before = kit.gunA->reloads;
  auto* boost = world.scene().CreateObject("Boost")->AddComponent<RewardPowers>();
  boost->Power = RewardPowers::PowerType::Ammo;
  boost->ApplyItemToCharacter();
  EXPECT_EQ(kit.gunA->reloads, before + 1);
}

TEST_F(RewardItemsTest, PowerUpGunIsHandedOverForItsMagazinesThenTakenBack) {
  reward->ApplyItemToCharacter();
  EXPECT_EQ(powerGun->gameObject().parent(), &inventory->gameObject());
  EXPECT_EQ(inventory->GetPowerWeaponIndex(), 2);
  ASSERT_TRUE(world.FramesUntil([&] { return Holding(powerGun); }, 180));

  reward->UsedItem();  // first magazine spent: one left
  EXPECT_FALSE(reward->FinishedUse);
  world.Seconds(1);
  EXPECT_TRUE(Holding(powerGun));

  Handle<GameObject> gunObject(&powerGun->gameObject());
  reward->UsedItem();  // the last one
  EXPECT_TRUE(reward->FinishedUse);
  world.Seconds(0.4);
  EXPECT_EQ(kit.character->equippedWeapon.Get(), powerGun);  // the own gun is drawn after 0.5 s
  ASSERT_TRUE(world.FramesUntil([&] { return Holding(kit.gunA); }, 120));
  EXPECT_TRUE(gunObject) << "the power-up gun lives on while the switch plays";
  world.Seconds(2.2);
  EXPECT_FALSE(gunObject) << "discarded 2.5 s after it was used up";
  EXPECT_EQ(inventory->weapons.size(), 2u);
  EXPECT_TRUE(Holding(kit.gunA));
}

TEST_F(RewardItemsTest, KeyMEndsThePowerUpGunOnlyOnce) {
  reward->NumberOfUse = 5;
  reward->ApplyItemToCharacter();
  ASSERT_TRUE(world.FramesUntil([&] { return Holding(powerGun); }, 180));
  Handle<GameObject> gunObject(&powerGun->gameObject());
  test::DevKeysSwitch devKeys(false);
  finger().Key("M");
  world.Frames(1);
  EXPECT_FALSE(reward->FinishedUse) << "a player's M does nothing";
  world.Frames(1);  // the key goes up before it is pressed again
  devKeys.Set(true);
  finger().Key("M");
  world.Frames(1);
  EXPECT_TRUE(reward->FinishedUse);
  world.Seconds(1);
  reward->FinishedUsedItem();  // a later end, whoever calls it, changes nothing
  reward->UsedItem();
  world.Seconds(2);
  EXPECT_FALSE(gunObject);
  ASSERT_TRUE(world.FramesUntil([&] { return Holding(kit.gunA); }, 120));
  world.Seconds(3);  // no second removal draws or drops anything
  EXPECT_TRUE(Holding(kit.gunA));
  EXPECT_EQ(inventory->weapons.size(), 2u);
}

TEST_F(RewardItemsTest, EachPetRewardAddsOneFollowerBehindThePlayer) {
  auto* reward = world.scene().CreateObject("Pet Token")->AddComponent<PowerUpPet>();
  reward->Pet = AssetRef<Template>(&petTemplate);
  agent->transform().SetPosition(Vec3(1, 0, 2));
  for (size_t n = 1; n <= 2; ++n) {
    reward->ApplyItemToCharacter();
    ASSERT_EQ(control->Followers.size(), n);
    GameObject* pet = control->Followers.back().Get();
    ASSERT_NE(pet, nullptr);
    EXPECT_NEAR(glm::distance(pet->transform().position(), Vec3(1, 0, 1)), 0.0f, 1e-4f);
    auto* behavior = pet->GetComponent<PetBehavior>();
    ASSERT_TRUE(behavior->AI) << "set up as a follower";
    EXPECT_NEAR(glm::distance(behavior->AI->destination(), control->GetPetPos()), 0.0f, 0.05f);
  }
  std::vector<PetBehavior*> pets;
  world.scene().FindObjectsOfType(pets);
  EXPECT_EQ(pets.size(), 2u);
}

}  // namespace
}  // namespace horde::test
