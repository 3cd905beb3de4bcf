#pragma once
// The guns of the first-person character: every gun placed under this object, in hierarchy order
// (the evolution order: index = gun level), plus at most one adopted power-up gun at the end.
// Exactly one gun is shown at a time.
#include <vector>

#include "weapon_kit/inventory_behaviour.h"

namespace horde {

class Inventory : public InventoryBehaviour {
  HORDE_COMPONENT(Inventory, InventoryBehaviour)
 public:
  std::vector<Handle<WeaponBehaviour>> weapons;
  Handle<WeaponBehaviour> equipped;
  int equippedIndex = -1;
  Handle<GameObject> PowerUpWeapon;

  // ---- InventoryBehaviour ----
  int GetLastIndex() const override;
  int GetNextIndex() const override;
  WeaponBehaviour* GetEquipped() const override { return equipped.Get(); }
  int GetEquippedIndex() const override { return equippedIndex; }
  // Collects the guns below (hidden ones too), hides them all, then equips that index.
  void Init(int equippedAtStart) override;
  // Out of range or that gun already equipped: nothing changes. Answers the equipped gun. The
  // index alone does not say which gun is drawn: a new power-up gun takes the slot of the old one.
  WeaponBehaviour* Equip(int index) override;

  // Discards any earlier power-up gun, adopts this one (under the inventory at its origin, on the
  // gun layer, set up, hidden) and appends it; the caller equips it through the character.
  void AddPowerUpWeapon(GameObject* weapon);
  // Takes the power-up gun out of the list and destroys it with its projectiles. If it was the
  // equipped gun, nothing is equipped afterwards (the caller draws another gun first).
  void RemovePowerUpWeapon();
  // The same for one particular power-up gun: nothing happens when another one holds the slot.
  void RemovePowerUpWeapon(const GameObject* weapon);
  // The index of that gun in the list, or -1.
  int IndexOf(const WeaponBehaviour* gun) const;
  // The gun object at that index, or null past the end.
  GameObject* GetGunAtIndex(int GunIndex) const;
  int GetPowerWeaponIndex() const { return static_cast<int>(weapons.size()) - 1; }

  static constexpr int kWeaponLayer = 9;
};

}  // namespace horde
