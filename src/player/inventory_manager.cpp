/*
 * Forwards the game's weapon requests to the kit inventory and opens or closes the upgrade screen.
 * Each forward looks MainInventory up afresh; when it is gone, requests do nothing and queries
 * answer null, 0 or -1. Opening the screen stops time and closing it starts time again, so the two
 * calls belong in pairs, and IsUpgrading records which came last.
 */
#include "player/inventory_manager.h"

#include "economy/weapon_upgrade_ui.h"
#include "feedback/sound_and_vibration_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

InventoryManager* InventoryManager::Instance = nullptr;

HORDE_DEFINE_COMPONENT(InventoryManager)
void InventoryManager::Describe(TypeBuilder<InventoryManager>& b) {
  b.Field("MainInventory", &InventoryManager::MainInventory)
      .Field("IsUpgrading", &InventoryManager::IsUpgrading)
      .Op("ShowGunUpgrade", &InventoryManager::ShowGunUpgrade)
      .Op("TurnOffGunUpgrade", &InventoryManager::TurnOffGunUpgrade)
      .Op("RemovePowerUpWP", static_cast<void (InventoryManager::*)()>(&InventoryManager::RemovePowerUpWP));
}

void InventoryManager::OnCreate() {
  Instance = this;
}

void InventoryManager::OnDestroy() {
  // Another instance may have taken the slot since; clearing it regardless would hide that one
  // from its callers.
  if (Instance == this) Instance = nullptr;
}

GameObject* InventoryManager::GetCurrentWeapon() const {
  const Inventory* inventory = MainInventory.Get();
  WeaponBehaviour* gun = inventory ? inventory->GetEquipped() : nullptr;
  return gun ? &gun->gameObject() : nullptr;
}

GameObject* InventoryManager::GetWeaponAtIndex(int GunIndex) const {
  const Inventory* inventory = MainInventory.Get();
  GameObject* gun = inventory ? inventory->GetGunAtIndex(GunIndex) : nullptr;
  Log::Info(gun ? gun->name : std::string("null"));
  return gun;
}

void InventoryManager::ShowGunUpgrade() {
  IsUpgrading = true;
  // The game stands still while the upgrade screen is open.
  Time::SetTimeScale(0.0f);
  if (WeaponUpgradeUI* screen = WeaponUpgradeUI::Instance) screen->ShowUpgrades();
  PlayInspectSound();
}

void InventoryManager::PlayInspectSound() const {
  if (SoundAndVibrationManager* sound = SoundAndVibrationManager::Instance)
    sound->PlayInspectSound(transform().position(), 1.0f);
}

void InventoryManager::TurnOffGunUpgrade() {
  // The scale goes to exactly 1, whatever it was before the screen opened; an earlier slow or fast
  // setting is not restored.
  Time::SetTimeScale(1.0f);
  IsUpgrading = false;
  if (WeaponUpgradeUI* screen = WeaponUpgradeUI::Instance) screen->TurnOffUpgrade();
  PlayInspectSound();
}

void InventoryManager::EquipWeaponAtStart(int GunIndex) {
  if (Inventory* inventory = MainInventory.Get()) inventory->Init(GunIndex);
}

int InventoryManager::GetGunCount() const {
  const Inventory* inventory = MainInventory.Get();
  if (!inventory) return 0;
  // A power-up gun is taken to be one of the list's entries, so it is subtracted: four entries
  // with a power-up gun set give 3, and the same four without one give 4.
  return static_cast<int>(inventory->weapons.size()) - (inventory->PowerUpWeapon ? 1 : 0);
}

void InventoryManager::SetNewPowerWPToInventory(GameObject* WP) {
  if (Inventory* inventory = MainInventory.Get()) inventory->AddPowerUpWeapon(WP);
}

int InventoryManager::GetPowerWPIndex() const {
  const Inventory* inventory = MainInventory.Get();
  // Callers must test for -1 before using the answer as an index, since that is what they get
  // without an inventory.
  return inventory ? inventory->GetPowerWeaponIndex() : -1;
}

void InventoryManager::RemovePowerUpWP() {
  if (Inventory* inventory = MainInventory.Get()) inventory->RemovePowerUpWeapon();
}

void InventoryManager::RemovePowerUpWP(const GameObject* WP) {
  if (Inventory* inventory = MainInventory.Get()) inventory->RemovePowerUpWeapon(WP);
}

}  // namespace horde
