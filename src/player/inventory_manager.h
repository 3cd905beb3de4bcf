#pragma once
// The game's handle on the kit inventory: the equipped gun or the gun at an index, the upgrade
// screen (the game stands still while it is open), and the forwards for the power-up gun. One
// instance per scene.
#include "platform/core/component.h"

namespace horde {

class Inventory;

class InventoryManager : public Component {
  HORDE_COMPONENT(InventoryManager, Component)
 public:
  static InventoryManager* Instance;

  Handle<Inventory> MainInventory;
  bool IsUpgrading = false;

  // At creation the instance is published.
  void OnCreate() override;
  void OnDestroy() override;

  GameObject* GetCurrentWeapon() const;
  // The gun at that index, or null past the end; the answer is logged.
  GameObject* GetWeaponAtIndex(int GunIndex) const;
  void ShowGunUpgrade();
  void TurnOffGunUpgrade();
  bool CheckIfUpgrading() const { return IsUpgrading; }
  void EquipWeaponAtStart(int GunIndex);
  // The ordinary guns the inventory holds once EquipWeaponAtStart has collected them.
  int GetGunCount() const;
  void SetNewPowerWPToInventory(GameObject* WP);
  int GetPowerWPIndex() const;
  void RemovePowerUpWP();
  // Only that power-up gun: a newer one in the slot stays.
  void RemovePowerUpWP(const GameObject* WP);

 private:
  void PlayInspectSound() const;
};

}  // namespace horde
