/*
 * Keeps the list of carried guns and tracks which one is drawn. Init collects the guns below this
 * object, switches them off and equips the starting one; Equip then swaps guns by deactivating the
 * old one before activating the new. A power-up gun joins the end of the same list, and removing
 * it also clears the equipped state if it was in hand.
 */
#include "weapon_kit/inventory.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "weapon_kit/weapon.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Inventory)
void Inventory::Describe(TypeBuilder<Inventory>&) {}

int Inventory::GetLastIndex() const {
  // With three guns, index 0 gives -1 and wraps to 2. The index -1 left by a removed power-up
  // gives -2 and also wraps to the last gun.
  const int last = equippedIndex - 1;
  return last < 0 ? static_cast<int>(weapons.size()) - 1 : last;
}

int Inventory::GetNextIndex() const {
  // With three guns, 2 gives 3 and wraps to 0; from -1 it gives 0, the first gun.
  const int next = equippedIndex + 1;
  return next > static_cast<int>(weapons.size()) - 1 ? 0 : next;
}

void Inventory::Init(int equippedAtStart) {
  std::vector<WeaponBehaviour*> found;
  gameObject().GetComponentsInChildren<WeaponBehaviour>(found, true);
  // A power-up gun joins the list and this object's children when picked up in a fight.
  weapons.reserve(weapons.size() + found.size() + 1);
  gameObject().ReserveChildren(gameObject().childCount() + 1);
  for (WeaponBehaviour* gun : found) {
    gun->gameObject().SetActive(false);
    weapons.push_back(Handle<WeaponBehaviour>(gun));
  }
  Equip(equippedAtStart);
}

WeaponBehaviour* Inventory::Equip(int index) {
  // An empty list or an index out of range changes nothing and returns the current gun, which may
  // be null.
  if (weapons.empty() || index < 0 || index > static_cast<int>(weapons.size()) - 1) return equipped.Get();
  // The slot is compared as well as the index, because the list can change while the index stays
  // the same.
  if (index == equippedIndex && equipped && equipped == weapons[static_cast<size_t>(index)]) return equipped.Get();
  if (WeaponBehaviour* old = equipped.Get()) old->gameObject().SetActive(false);
  equippedIndex = index;
  equipped = weapons[static_cast<size_t>(index)];
  WeaponBehaviour* gun = equipped.Get();
  if (!gun) return nullptr;
  gun->gameObject().SetActive(true);
  if (Weapon* weapon = dynamic_cast<Weapon*>(gun)) weapon->SetUpWeapon();
  return gun;
}

void Inventory::AddPowerUpWeapon(GameObject* weapon) {
  // One power-up gun is held at a time, so the previous one is destroyed first.
  RemovePowerUpWeapon();
  if (!weapon) return;
  PowerUpWeapon = Handle<GameObject>(weapon);
  weapon->SetParent(&gameObject(), true);
  Transform& t = weapon->transform();
  t.SetLocalScale(Vec3(1, 1, 1));
  t.SetLocalPosition(Vec3(0, 0, 0));
  t.SetLocalRotation(Quat(1, 0, 0, 0));
  if (Weapon* gun = weapon->GetComponent<Weapon>()) gun->SetUpWeapon();
  weapon->SetLayerRecursively(kWeaponLayer);
  // It stays inactive until Equip is called with its index.
  weapon->SetActive(false);
  if (WeaponBehaviour* gun = weapon->GetComponent<WeaponBehaviour>()) weapons.push_back(Handle<WeaponBehaviour>(gun));
}

void Inventory::RemovePowerUpWeapon() {
  RemovePowerUpWeapon(PowerUpWeapon.Get());
}

void Inventory::RemovePowerUpWeapon(const GameObject* which) {
  GameObject* weapon = PowerUpWeapon.Get();
  if (!weapon) {
    PowerUpWeapon.Reset();
    return;
  }
  // A request naming another gun is ignored, so a late call for an earlier power-up cannot remove
  // the current one.
  if (which != weapon) return;
  if (WeaponBehaviour* gun = weapon->GetComponent<WeaponBehaviour>()) {
    auto it =
        std::find_if(weapons.begin(), weapons.end(), [gun](const Handle<WeaponBehaviour>& w) { return w == gun; });
    if (it != weapons.end()) weapons.erase(it);
    if (equipped == gun) {
      equipped.Reset();
      equippedIndex = -1;
    }
  }
  // Its projectiles go with it, also when it was never shown (then it has no destroy hook).
  if (Weapon* gun = weapon->GetComponent<Weapon>()) gun->ReleasePool();
  // Destruction comes last because the steps above still need the gun's components.
  scene().Destroy(weapon);
  PowerUpWeapon.Reset();
}

int Inventory::IndexOf(const WeaponBehaviour* gun) const {
  if (!gun) return -1;
  for (size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i] == gun) return static_cast<int>(i);
  return -1;
}

GameObject* Inventory::GetGunAtIndex(int GunIndex) const {
  if (GunIndex < 0 || GunIndex >= static_cast<int>(weapons.size())) return nullptr;
  WeaponBehaviour* gun = weapons[static_cast<size_t>(GunIndex)].Get();
  return gun ? &gun->gameObject() : nullptr;
}

}  // namespace horde
