#pragma once
// The attachment parts of one gun. Each part (muzzle, scope, grip, magazine) is an array of
// attachment objects modelled on the gun, indexed by level (0 is the stock part); one per part is
// shown. Set-up shows the saved levels, an upgrade steps one part and saves it, and the upgrade
// screen reads where each part sits on the gun.
#include <string>
#include <vector>

#include "weapon_kit/weapon_attachment_manager_behaviour.h"

namespace horde {

class Animator;
class Magazine;

class WeaponAttachmentManager : public WeaponAttachmentManagerBehaviour {
  HORDE_COMPONENT(WeaponAttachmentManager, WeaponAttachmentManagerBehaviour)
 public:
  Handle<GameObject> MuzzlePos;
  Handle<GameObject> ScopePos;
  Handle<GameObject> GripPos;
  Handle<GameObject> MagazinePos;
  int scopeIndex = -1;
  int scopeIndexFirst = -1;
  bool scopeIndexRandom = false;
  std::vector<Handle<ScopeBehaviour>> scopeArray;
  int muzzleIndex = 0;
  bool muzzleIndexRandom = true;
  std::vector<Handle<MuzzleBehaviour>> muzzleArray;
  int laserIndex = -1;
  bool laserIndexRandom = true;
  std::vector<Handle<LaserBehaviour>> laserArray;
  int gripIndex = -1;
  bool gripIndexRandom = true;
  std::vector<Handle<GripBehaviour>> gripArray;
  int magazineIndex = 0;
  bool magazineIndexRandom = true;
  std::vector<Handle<Magazine>> magazineArray;
  Handle<Animator> GunAnim;
  Handle<ScopeBehaviour> scopeBehaviour;
  Handle<MuzzleBehaviour> muzzleBehaviour;
  Handle<LaserBehaviour> laserBehaviour;
  Handle<GripBehaviour> gripBehaviour;
  Handle<MagazineBehaviour> magazineBehaviour;
  std::string MuzzleSaveName = "Muzzle";
  std::string ScopeSaveName = "Scope";
  std::string GripSaveName = "Grip";
  std::string MagazineSaveName = "Magazine";

  // A row of the part-slot table (in the .cpp): muzzle, scope, grip and magazine are one table.
  struct PartSlot;
  // The slots by number, in the order muzzle, scope, grip, magazine (the upgrade screen's part types).
  static constexpr int kPartSlotCount = 4;
  // Level shown, number of levels, price of a level (0 outside the list or for a missing part), the
  // anchor's world position, and one upgrade, of the slot numbered `slot` (0..kPartSlotCount-1).
  int PartLevel(int slot) const;
  int PartCount(int slot) const;
  float PartPrice(int slot, int level) const;
  Vec3 PartAnchor(int slot) const;
  void UpgradePart(int slot);

  // ---- WeaponAttachmentManagerBehaviour ----
  ScopeBehaviour* GetEquippedScope() const override { return scopeBehaviour.Get(); }
  ScopeBehaviour* GetEquippedScopeDefault() const override { return scopeBehaviour.Get(); }
  MagazineBehaviour* GetEquippedMagazine() const override { return magazineBehaviour.Get(); }
  MuzzleBehaviour* GetEquippedMuzzle() const override { return muzzleBehaviour.Get(); }
  LaserBehaviour* GetEquippedLaser() const override { return nullptr; }
  GripBehaviour* GetEquippedGrip() const override { return gripBehaviour.Get(); }
  // Shows the saved level of every part (the stock parts on a power-up gun).
  void SetUpAttachments() override;

  // ---- the upgrade screen's rows ----
  // Each steps its part to the next level, shows it, pops the part on the gun, recomputes the
  // gun's stats and saves the level. The row calls them only while a next level exists.
  void UpgradeMuzzle();
  void UpgradeScope();
  void UpgradeGrip();
  void UpgradeMagazine();
  int GetCurrentMuzzleLevel() const { return muzzleIndex; }
  int GetCurrentScopeLevel() const { return scopeIndex; }
  int GetCurrentGripLevel() const { return gripIndex; }
  int GetCurrentMagazineLevel() const { return magazineIndex; }
  const std::vector<Handle<MuzzleBehaviour>>& GetMuzzleList() const { return muzzleArray; }
  const std::vector<Handle<ScopeBehaviour>>& GetScopeList() const { return scopeArray; }
  const std::vector<Handle<GripBehaviour>>& GetGripList() const { return gripArray; }
  const std::vector<Handle<Magazine>>& GetMagazineList() const { return magazineArray; }
  // World positions of the part anchors (the gun's own position when an anchor is missing).
  Vec3 GetMuzzlePos() const { return PartAnchor(0); }
  Vec3 GetScopePos() const { return PartAnchor(1); }
  Vec3 GetGripPos() const { return PartAnchor(2); }
  Vec3 GetMagazinePos() const { return PartAnchor(3); }

 private:
  Vec3 AnchorPosition(const Handle<GameObject>& anchor) const;
  void UpgradePart(const PartSlot& slot);
};

}  // namespace horde
