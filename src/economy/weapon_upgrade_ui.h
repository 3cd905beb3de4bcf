#pragma once
// The weapon upgrade screen. While open (the game paused) it shows, over the gun in hand, one row
// per attachment part with its level and price and a panel of gun statistics, or the evolution
// panel once every part is at its top level and a next gun exists. Closed, it keeps the upgrade
// button's "CanUpgrade" signal up to date and drives the tutorial's upgrade hints.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace horde {

class AudioClip;
class EvolveGun;
class PartUpgrade;
class RectTransform;
class Sprite;

class WeaponUpgradeUI : public Component {
  HORDE_COMPONENT(WeaponUpgradeUI, Component)
 public:
  // Published at creation.
  static WeaponUpgradeUI* Instance;

  Handle<GameObject> UpgradeButton;
  Handle<GameObject> UpgradeBG;
  Handle<GameObject> UICover;
  Handle<GameObject> PartUpgradePanel;
  Handle<GameObject> WeaponEvolePanel;
  Handle<GameObject> GunStatsPanel;
  // The first part row; the other rows are copies of it made when the screen is first active.
  Handle<GameObject> PartUpgradeRow;
  int NumberOfUpgrade = 4;
  std::vector<Handle<GameObject>> UpgradePartsList;
  bool ResetingUI = false;
  bool IsUpgradingOn = false;
  Handle<GameObject> Damage;
  Handle<GameObject> FireSpeed;
  Handle<GameObject> Accuracy;
  Handle<GameObject> Ammo;
  AssetRef<Sprite> MuzzleSprite;
  AssetRef<Sprite> ScopeSprite;
  AssetRef<Sprite> GripSprite;
  AssetRef<Sprite> MagazineSprite;
  AssetRef<AudioClip> GunStartUpgradeSound;
  // The rows stand in one line under the gun, in canvas units: their bottom edge this far above the
  // screen's bottom (clear of the upgrade button that closes the screen), this far in from the
  // sides, this far apart. The gun is shown between the statistics panel and this line.
  float RowLineBottom = 450.0f;
  float RowLineMargin = 24.0f;
  float RowGap = 16.0f;

  void OnCreate() override;
  // At first active every object exists: the rows are built, then the screen is closed.
  void OnStart() override;
  void OnDestroy() override;

  void ShowUpgrades();
  void TurnOffUpgrade();
  void ShowUpgradePart();
  void ShowEvolve();
  void SetUpWeaponInfo();
  void SetUIAfterUpgrade();
  // Asks every row (no early stop); true when any row can be paid.
  bool CheckIfPartGotEnoughMoney(bool IsChecking);
  void ShowInstructionAfterCollectMoney();
  // The last row in the list that is affordable now, or null.
  GameObject* GetUpgradablePartForInstruction();
  void EvolveWeapon();
  void TurnOnOffUpgradeButton(bool IsOn);
  Vec3 GetUpgradeButtonPos() const;

  const Sprite* GetMuzzleSprite() const { return MuzzleSprite.Get(); }
  const Sprite* GetScopeSprite() const { return ScopeSprite.Get(); }
  const Sprite* GetGripSorite() const { return GripSprite.Get(); }
  const Sprite* GetMagazineSprite() const { return MagazineSprite.Get(); }
  // The icon of a part type (0 muzzle .. 3 magazine).
  const Sprite* GetPartSprite(int partType) const;

  PartUpgrade* Row(size_t i) const;
  EvolveGun* GetEvolveGun() const;

 private:
  void SetUpUpgrades();
  // Makes the rows' level circles while the level loads.
  void PrepareRows();
  void SetupPartWeaponUI();
  void SetGunStatAtOpen();
  void UpdateGunStats();
  bool CheckIfGunFullyUpgraded() const;
  GameObject* CheckIfNextGunAvailable() const;
  Routine ResetUIAfterUpgrade();
  void SetButtonBool(int id, bool value);
  void SpreadRows();

  std::vector<RectTransform*> rowRects_;
};

}  // namespace horde
