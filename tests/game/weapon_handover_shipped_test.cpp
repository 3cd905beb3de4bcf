// The guns of the shipped scene in play: every gun fires at the rate its stats state, a power-up gun
// taken from the shipped crates is drawn and handed back whatever the hands are doing, a gun keeps
// one pool of projectiles and a discarded one takes its pool along, and an upgraded magazine is the
// one the reload shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "dev_keys_switch.h"
#include "economy/weapon_upgrade_ui.h"
#include "platform/core/asset_database.h"
#include "platform/core/time.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "player/character_control.h"
#include "player/inventory_manager.h"
#include "player/reward_gun.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/character.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit/magazine.h"
#include "weapon_kit/weapon.h"
#include "weapon_kit/weapon_attachment_manager.h"

namespace horde::test {
namespace {

class ShippedGunPlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }

  void SetUp() override {
    ResetShippedAssets();
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
    world.Frames(1);
    ASSERT_NE(InventoryManager::Instance, nullptr);
    ASSERT_TRUE(world.FramesUntil([&] { return Drawn() != nullptr && !character().IsEquipping(); }, 240));
    pistol = dynamic_cast<Weapon*>(Drawn());
    ASSERT_NE(pistol, nullptr);
  }

  Inventory& inventory() { return *InventoryManager::Instance->MainInventory; }
  Character& character() { return *CharacterControl::Instance->GetCharacter(); }
  CharacterControl& player() { return *CharacterControl::Instance; }
  WeaponBehaviour* Drawn() { return inventory().GetEquipped(); }
  GameObject* UpgradeButton() { return WeaponUpgradeUI::Instance->UpgradeButton.Get(); }

  // A crate of the shipped stages as the player takes it: the crate is made, and its reward gun
  // applied as the item does when it reaches the player.
  Handle<GameObject> TakeCrate(const char* crate) {
    const Template* t = AssetDatabase::Get().Find<Template>(crate);
    EXPECT_NE(t, nullptr) << crate;
    if (!t) return {};
    GameObject* made = world.scene().Instantiate(*t->prototype, Vec3(0, 0, 3), Quat(1, 0, 0, 0));
    RewardGun* reward = made->GetComponentInChildren<RewardGun>(true);
    EXPECT_NE(reward, nullptr);
    if (!reward) return {};
    Handle<GameObject> gun(&reward->gameObject());
    reward->ApplyItemToCharacter();
    return gun;
  }
  bool Holds(const Handle<GameObject>& gun) {
    return gun && Drawn() == gun->GetComponent<WeaponBehaviour>() && character().equippedWeapon == Drawn() &&
           !character().IsEquipping();
  }
  // Fires one round and starts a reload, as the controller does once the finger lifts.
  void StartReload() {
    ASSERT_TRUE(world.FramesUntil(
        [&] {
          character().StartFiring(true);
          return Drawn()->GetAmmunitionCurrent() < Drawn()->GetAmmunitionTotal();
        },
        120));
    character().StartFiring(false);
    character().OnTryReload();
    ASSERT_TRUE(character().IsReloading());
  }
  int LiveProjectilesNamed(const std::string& name) {
    int n = 0;
    world.scene().ForEachObject([&](const GameObject& g) {
      if (g.name == name) ++n;
    });
    return n;
  }

  // Key M hands a power-up gun back at once, a developer's shortcut.
  DevKeysSwitch devKeys{true};
  JsonSceneSource source{ShippedAssetsDir()};
  TestWorld world;
  ScriptedInputSession input{world.engine()};
  Weapon* pistol = nullptr;
};

// Each gun held on the trigger for some seconds, topped up so it never runs dry: the rounds leave
// at the stated rate, not at the rate of whole frames the interval rounds up to.
TEST_F(ShippedGunPlay, EveryGunFiresAtItsStatedRate) {
  const struct {
    const char* crate;  // null: the own gun at `index`
    int index;
    const char* name;
    int rpm;
  } guns[] = {{nullptr, 0, "Pistol", 200},          {nullptr, 1, "Submachine Gun", 480},
              {nullptr, 2, "Assault Rifle", 400},   {nullptr, 3, "Battle Rifle", 350},
              {"item_gun_crate", 0, "Shotgun", 90}, {"item_gun_crate_rocket", 0, "Rocket Launcher", 40}};
  for (const auto& g : guns) {
    SCOPED_TRACE(g.name);
    if (g.crate) {
      const Handle<GameObject> gun = TakeCrate(g.crate);
      ASSERT_TRUE(world.FramesUntil([&] { return Holds(gun); }, 300));
    } else {
      character().OnTryEquip(g.index);
      ASSERT_TRUE(world.FramesUntil(
          [&] { return Drawn() == inventory().weapons[g.index] && !character().IsEquipping(); }, 300));
    }
    WeaponBehaviour* gun = Drawn();
    ASSERT_EQ(gun->gameObject().name, g.name);
    ASSERT_FLOAT_EQ(gun->GetRateOfFire(), static_cast<float>(g.rpm));
    const double interval = 60.0 / g.rpm;
    const double seconds = std::max(4.0, 30.0 * interval);
    std::vector<double> shots;
    const double end = Time::time() + seconds;
    while (Time::time() < end) {
      gun->FillAmmunition(0);
      const int before = character().GetShotsFired();
      character().StartFiring(true);
      if (character().GetShotsFired() != before) shots.push_back(Time::time());
      world.Frames(1);
    }
    character().StartFiring(false);
    ASSERT_GE(shots.size(), 10u);
    // Each round leaves in the first frame past its due time, counted from the first round.
    int late = 0;
    for (size_t k = 1; k < shots.size(); ++k) {
      const double due = shots[0] + interval * static_cast<double>(k);
      if (shots[k] < due - 1e-6 || shots[k] > due + 1.0 / 60 + 1e-6) ++late;
    }
    EXPECT_EQ(late, 0) << "rounds away from their due frame";
    const double measured = 60.0 * static_cast<double>(shots.size() - 1) / (shots.back() - shots.front());
    EXPECT_NEAR(measured, g.rpm, g.rpm * 0.01) << "rounds per minute measured";
    world.Seconds(1.0);
  }
}

TEST_F(ShippedGunPlay, APowerUpGunTakenDuringAReloadIsDrawnOnceTheReloadEndsAndHandedBackLater) {
  ASSERT_NO_FATAL_FAILURE(StartReload());
  const Handle<GameObject> shotgun = TakeCrate("item_gun_crate");
  EXPECT_FALSE(UpgradeButton()->activeSelf()) << "no upgrades while a power-up gun is held";
  ASSERT_TRUE(world.FramesUntil([&] { return Holds(shotgun); }, 600)) << "drawn after the reload";
  EXPECT_TRUE(player().CheckIfHoldingPowerWeapon());

  input.input.Key("M");  // the power-up gun is handed back at once
  ASSERT_TRUE(world.FramesUntil([&] { return !shotgun; }, 600));
  EXPECT_EQ(Drawn(), pistol);
  EXPECT_EQ(character().equippedWeapon.Get(), pistol);
  EXPECT_TRUE(UpgradeButton()->activeSelf()) << "the upgrade button is back";
}

TEST_F(ShippedGunPlay, ASecondPowerUpGunReplacesTheFirstInHand) {
  const Handle<GameObject> shotgun = TakeCrate("item_gun_crate");
  ASSERT_TRUE(world.FramesUntil([&] { return Holds(shotgun); }, 600));
  const Handle<GameObject> rocket = TakeCrate("item_gun_crate_rocket");
  ASSERT_TRUE(world.FramesUntil([&] { return Holds(rocket); }, 600)) << "the new power-up gun is drawn";
  EXPECT_FALSE(shotgun) << "the first one is discarded";
  EXPECT_EQ(inventory().weapons.size(), 5u);
  EXPECT_FALSE(UpgradeButton()->activeSelf());
}

TEST_F(ShippedGunPlay, HandingBackDuringAReloadDrawsTheOwnGunOnceTheReloadEnds) {
  const Handle<GameObject> shotgun = TakeCrate("item_gun_crate");
  ASSERT_TRUE(world.FramesUntil([&] { return Holds(shotgun); }, 600));
  ASSERT_NO_FATAL_FAILURE(StartReload());
  input.input.Key("M");
  ASSERT_TRUE(world.FramesUntil([&] { return !shotgun; }, 900));
  world.Frames(2);
  EXPECT_EQ(Drawn(), pistol) << "never left without a gun";
  EXPECT_EQ(character().equippedWeapon.Get(), pistol);
  EXPECT_TRUE(pistol->gameObject().activeSelf());
  EXPECT_EQ(inventory().weapons.size(), 4u);
  EXPECT_TRUE(UpgradeButton()->activeSelf());
}

TEST_F(ShippedGunPlay, HandingBackAPowerUpGunLeavesANewerOneTakenMeanwhile) {
  const Handle<GameObject> shotgun = TakeCrate("item_gun_crate");
  ASSERT_TRUE(world.FramesUntil([&] { return Holds(shotgun); }, 600));
  input.input.Key("M");  // the shotgun's hand-back starts; half a second later it would draw the pistol
  world.Frames(5);
  const Handle<GameObject> rocket = TakeCrate("item_gun_crate_rocket");
  world.Seconds(4.0);  // past the end of the shotgun's hand-back
  EXPECT_FALSE(shotgun);
  ASSERT_TRUE(rocket) << "the newer power-up gun stays";
  EXPECT_TRUE(Holds(rocket));
  EXPECT_EQ(inventory().PowerUpWeapon.Get(), rocket.Get());
  EXPECT_FALSE(UpgradeButton()->activeSelf()) << "still holding a power-up gun";
}

TEST_F(ShippedGunPlay, AGunKeepsOnePoolAndADiscardedGunTakesItsPoolAlong) {
  EXPECT_EQ(pistol->AmmoPool.size(), 12u);
  const int pistolShots = LiveProjectilesNamed("Pistol_Ammo");
  EXPECT_EQ(pistolShots, 12);
  const Handle<GameObject> shotgun = TakeCrate("item_gun_crate");
  ASSERT_TRUE(world.FramesUntil([&] { return Holds(shotgun); }, 600));
  EXPECT_EQ(LiveProjectilesNamed("Shotgun_Ammo"), 48) << "six rounds of eight pellets";

  input.input.Key("M");
  ASSERT_TRUE(world.FramesUntil([&] { return !shotgun && Drawn() == pistol; }, 600));
  world.Frames(2);
  EXPECT_EQ(pistol->AmmoPool.size(), 12u) << "the pistol's projectiles are used again";
  EXPECT_EQ(LiveProjectilesNamed("Pistol_Ammo"), 12);
  EXPECT_EQ(LiveProjectilesNamed("Shotgun_Ammo"), 0) << "no shotgun projectiles without the shotgun";
}

TEST_F(ShippedGunPlay, AReloadAfterAMagazineUpgradeShowsTheNewMagazineOnly) {
  auto* parts = pistol->gameObject().GetComponent<WeaponAttachmentManager>();
  ASSERT_NE(parts, nullptr);
  const std::vector<Handle<Magazine>>& magazines = parts->GetMagazineList();
  ASSERT_GE(magazines.size(), 2u);
  GameObject& stock = magazines[0]->gameObject();
  GameObject& upgraded = magazines[1]->gameObject();
  parts->UpgradeMagazine();  // what the magazine row does once paid
  pistol->SetUpWeapon();     // not needed for the view; tops the magazine up to its new size
  EXPECT_FALSE(stock.activeSelf());
  EXPECT_TRUE(upgraded.activeSelf());

  ASSERT_NO_FATAL_FAILURE(StartReload());
  bool upgradedTakenOut = false;
  int stockShown = 0;  // frames of the reload in which the stock magazine showed
  ASSERT_TRUE(world.FramesUntil(
      [&] {
        stockShown += stock.activeSelf() ? 1 : 0;
        upgradedTakenOut = upgradedTakenOut || !upgraded.activeSelf();
        return !character().IsReloading();
      },
      600));
  EXPECT_EQ(stockShown, 0) << "the stock magazine stays off";
  EXPECT_TRUE(upgradedTakenOut) << "the reload takes the magazine in use out";
  EXPECT_TRUE(upgraded.activeSelf()) << "and puts it back";
  EXPECT_FALSE(stock.activeSelf());
}

}  // namespace
}  // namespace horde::test
