// The kit inventory with real guns: start-up equip, equipping the same index, neighbour indices
// with wrap-around, and adopting, replacing and discarding a power-up gun.
#include <gtest/gtest.h>

#include <vector>

#include "weapon_gun_rig.h"
#include "weapon_kit/inventory.h"

namespace horde::test {
namespace {

// Checks which gun an inventory shows, sets up and holds in its power-up slot, by building a small
// scene in each test and reading the guns back directly. Build has to run first, since inventory
// is null until then, and Init follows before anything is equipped or added. The guns vector keeps
// the built guns in index order, so guns[i] is the gun expected at inventory index i. Loose guns
// start outside the inventory and enter it through AddPowerUpWeapon.
struct InventoryTest : ::testing::Test {
  TestWorld world{60};
  ScriptedInputSession input{world.engine()};
  GunRig rig;
  Inventory* inventory = nullptr;
  std::vector<BuiltGun> guns;
  GameObject* loose = nullptr;  // a gun elsewhere in the scene, as a reward item holds one

  void Build(int count) {
    world.Start([&](Scene& s) {
      rig.BuildPlayer(s);
      GameObject* inv = s.CreateObject("Inventory");
      inv->SetLayer(Inventory::kWeaponLayer);
      inv->transform().SetPosition(Vec3(0, 1.5f, 0.5f));
      inventory = inv->AddComponent<Inventory>();
      for (int i = 0; i < count; ++i) guns.push_back(rig.BuildGun(s, inv, "Gun " + std::to_string(i), 10.0f * (i + 1)));
    });
  }

  // Position, rotation and scale all differ from what an adopted gun should have, so the adoption
  // test passes only if AddPowerUpWeapon resets each of them. Of the figures, 120 comes back as
  // FinalDamage, 6 as the magazine, and the pool of 48 matches 6 times the final 8.
  GameObject* MakeLooseGun(const std::string& name) {
    BuiltGun g = rig.BuildGun(world.scene(), nullptr, name, 120, 90, 6, 4.0f, 8);
    g.object->AddComponent<TestRewardGun>()->NumberOfUse = 3;
    g.object->transform().SetPosition(Vec3(4, 1, 6));
    g.object->transform().SetRotation(math::Euler(0, 45, 0));
    g.object->transform().SetLocalScale(Vec3(2, 2, 2));
    return g.object;
  }

  std::vector<bool> ShownGuns() const {
    std::vector<bool> out;
    for (const auto& g : guns) out.push_back(g.object->activeSelf());
    return out;
  }
};

TEST_F(InventoryTest, InitShowsAndSetsUpOnlyTheStartGun) {
  Build(4);
  inventory->Init(2);
  EXPECT_EQ(inventory->GetEquippedIndex(), 2);
  EXPECT_EQ(inventory->GetEquipped(), guns[2].weapon);
  EXPECT_EQ(ShownGuns(), (std::vector<bool>{false, false, true, false}));
  // Set up: full magazine and a pool of its own; the others were not set up.
  EXPECT_EQ(guns[2].weapon->GetAmmunitionCurrent(), 30);
  EXPECT_EQ(guns[2].weapon->AmmoPool.size(), 30u);
  EXPECT_TRUE(guns[0].weapon->AmmoPool.empty());
}

TEST_F(InventoryTest, InitPastTheLastGunShowsNone) {
  Build(4);
  // Four guns take indices 0 to 3, so 7 selects nothing. The index is not clamped to the last gun.
  inventory->Init(7);
  EXPECT_EQ(inventory->GetEquippedIndex(), -1);
  EXPECT_EQ(inventory->GetEquipped(), nullptr);
  EXPECT_EQ(ShownGuns(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(InventoryTest, EquippingTheEquippedIndexDoesNotSetItUpAgain) {
  Build(3);
  inventory->Init(0);
  // One shot takes the magazine from 30 to 29. Setting the gun up refills it, so still finding 29
  // after Equip(0) proves that setup was skipped.
  guns[0].weapon->Fire(1);
  EXPECT_EQ(inventory->Equip(0), guns[0].weapon);
  EXPECT_EQ(guns[0].weapon->AmmoPool.size(), 30u);
  EXPECT_EQ(guns[0].weapon->GetAmmunitionCurrent(), 29);

  EXPECT_EQ(inventory->Equip(1), guns[1].weapon);
  EXPECT_EQ(ShownGuns(), (std::vector<bool>{false, true, false}));
  // Out of range: nothing changes.
  EXPECT_EQ(inventory->Equip(3), guns[1].weapon);
  EXPECT_EQ(inventory->GetEquippedIndex(), 1);
  // Back to the first gun: set up again, so a full magazine, and the same projectiles again.
  const GameObject* firstProjectile = guns[0].weapon->AmmoPool.front().Get();
  inventory->Equip(0);
  EXPECT_EQ(guns[0].weapon->GetAmmunitionCurrent(), 30);
  // A setup that appended a new batch would leave 60 projectiles here.
  EXPECT_EQ(guns[0].weapon->AmmoPool.size(), 30u);
  EXPECT_EQ(guns[0].weapon->AmmoPool.front().Get(), firstProjectile);
}

TEST_F(InventoryTest, NeighbourIndicesWrapAround) {
  struct Row {
    // Here last means the index before the equipped one, not the highest. With three guns, next
    // from 2 is 0 and last from 0 is 2.
    int equipped, next, last;
  };
  Build(3);
  inventory->Init(0);
  for (const Row& r : std::vector<Row>{{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}) {
    SCOPED_TRACE(r.equipped);
    inventory->Equip(r.equipped);
    EXPECT_EQ(inventory->GetNextIndex(), r.next);
    EXPECT_EQ(inventory->GetLastIndex(), r.last);
  }
}

TEST_F(InventoryTest, APowerUpGunIsAdoptedHiddenAtTheInventorysOriginOnTheGunLayer) {
  Build(4);
  // Parts are saved before the gun is adopted, so a power-up gun that read the save would not keep
  // its stock build.
  for (const char* part : {"Muzzle", "Scope", "Grip", "Magazine"}) rig.save->SavePart(part, 2);
  inventory->Init(1);
  GameObject* power = MakeLooseGun("Shotgun");
  inventory->AddPowerUpWeapon(power);

  EXPECT_EQ(power->parent(), &inventory->gameObject());
  EXPECT_EQ(power->transform().localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(power->transform().localScale(), Vec3(1, 1, 1));
  EXPECT_NEAR(glm::length(power->transform().position() - inventory->transform().position()), 0.0f, 1e-5f);
  // A quaternion and its negative describe the same rotation, so the absolute dot product with the
  // identity is compared with 1.
  EXPECT_NEAR(std::fabs(glm::dot(power->transform().localRotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-5f);
  EXPECT_EQ(power->layer(), 9);
  EXPECT_EQ(power->Find("Muzzle 0/Socket")->layer(), 9);
  EXPECT_FALSE(power->activeSelf());
  // The four own guns hold indices 0 to 3, so the power-up gun lands at 4 and index 5 gives null.
  EXPECT_EQ(inventory->GetPowerWeaponIndex(), 4);
  EXPECT_EQ(inventory->GetGunAtIndex(4), power);
  EXPECT_EQ(inventory->GetGunAtIndex(5), nullptr);
  // Set up with its stock parts, and not equipped: the caller draws it through the character.
  Weapon* weapon = power->GetComponent<Weapon>();
  EXPECT_EQ(weapon->GetAmmunitionCurrent(), 6);
  EXPECT_EQ(weapon->AmmoPool.size(), 48u);
  EXPECT_FLOAT_EQ(weapon->FinalDamage, 120);
  EXPECT_EQ(inventory->GetEquippedIndex(), 1);

  EXPECT_EQ(inventory->Equip(4), weapon);
  EXPECT_TRUE(power->activeSelf());
  EXPECT_FALSE(guns[1].object->activeSelf());
}

TEST_F(InventoryTest, ASecondPowerUpGunReplacesTheFirst) {
  Build(4);
  inventory->Init(0);
  // Held through a handle because the object is destroyed during the test; the handle then reads
  // null, where a raw pointer would dangle.
  Handle<GameObject> first(MakeLooseGun("Shotgun"));
  inventory->AddPowerUpWeapon(first.Get());
  GameObject* second = MakeLooseGun("Minigun");
  inventory->AddPowerUpWeapon(second);
  EXPECT_EQ(inventory->weapons.size(), 5u);
  EXPECT_EQ(inventory->GetGunAtIndex(4), second);
  EXPECT_EQ(inventory->PowerUpWeapon.Get(), second);
  // The old gun is checked only after a frame has run, so that its destruction has taken effect.
  world.Frames(1);
  EXPECT_EQ(first.Get(), nullptr);
}

TEST_F(InventoryTest, DiscardingThePowerUpGunLeavesTheOwnGunsAndTheEquippedOne) {
  Build(3);
  inventory->Init(0);
  Handle<GameObject> power(MakeLooseGun("Shotgun"));
  inventory->AddPowerUpWeapon(power.Get());
  inventory->Equip(3);
  // Drawing an own gun again before the discard means index 2 must still be valid once the entry
  // at index 3 is gone.
  inventory->Equip(2);
  inventory->RemovePowerUpWeapon();
  EXPECT_EQ(inventory->weapons.size(), 3u);
  EXPECT_EQ(inventory->GetEquippedIndex(), 2);
  EXPECT_EQ(inventory->PowerUpWeapon.Get(), nullptr);
  world.Frames(1);
  EXPECT_EQ(power.Get(), nullptr);
  // Nothing left to discard: a second call changes nothing.
  inventory->RemovePowerUpWeapon();
  EXPECT_EQ(inventory->weapons.size(), 3u);
}

}  // namespace
}  // namespace horde::test
