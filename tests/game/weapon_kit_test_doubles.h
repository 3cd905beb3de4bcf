/*
 * Answers the weapon kit's interfaces from plain public fields, so a test sets a field and the
 * next query returns it. Calls that would act, such as firing, reloading or aiming, mostly leave a
 * count behind for the test to read. TestInventory::Init has to run before a gun can be equipped,
 * since it gathers the guns from the hierarchy. A gun leads to its scope and magazine through its
 * attachments pointer, which is null until a test sets it. The pointers are raw and nothing here
 * frees them.
 */
#pragma once
// Small concrete kit parts for the character's tests: a gun and an inventory that record what the
// character asks of them. The real gun and inventory come with their own implementations.
#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "weapon_kit/attachment_behaviours.h"
#include "weapon_kit/inventory_behaviour.h"
#include "weapon_kit/weapon_attachment_manager_behaviour.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde::test {

class TestGun : public WeaponBehaviour {
  HORDE_COMPONENT(TestGun, WeaponBehaviour)
 public:
  int ammo = 30;
  int total = 30;
  float rpm = 600;
  bool boltAction = false;
  bool cycled = false;
  bool reloadWhenFull = true;
  bool reloadAimed = true;
  bool automatic = true;
  bool powerUp = false;
  int powerUses = 0;
  float fovAim = 1.0f;
  float fovAimWeapon = 1.0f;
  Animator* animator = nullptr;
  const AnimatorController* controller = nullptr;
  WeaponAttachmentManagerBehaviour* attachments = nullptr;
  // Slots follow the order of the audio getters below: 0 holster, 1 unholster, 2 to 6 the reload
  // clips, 7 fire, 8 fire empty, 9 bolt action. An unset slot answers null.
  const AudioClip* clips[10] = {};

  int shots = 0;
  int reloads = 0;
  int fills = 0;
  int ejected = 0;
  // Stays at -1 until SetSlideBack is first called, so a test can tell no call from a call with 0.
  int slideBack = -1;
  // Gains one entry per Fire call, in order, so spreads[0] belongs to the first shot.
  std::vector<float> spreads;

  const Sprite* GetSpriteBody() const override { return nullptr; }
  float GetMultiplierMovementSpeed() const override { return 1; }
  const AudioClip* GetAudioClipHolster() const override { return clips[0]; }
  const AudioClip* GetAudioClipUnholster() const override { return clips[1]; }
  const AudioClip* GetAudioClipReload() const override { return clips[2]; }
  const AudioClip* GetAudioClipReloadEmpty() const override { return clips[3]; }
  const AudioClip* GetAudioClipReloadOpen() const override { return clips[4]; }
  const AudioClip* GetAudioClipReloadInsert() const override { return clips[5]; }
  const AudioClip* GetAudioClipReloadClose() const override { return clips[6]; }
  const AudioClip* GetAudioClipFire() const override { return clips[7]; }
  const AudioClip* GetAudioClipFireEmpty() const override { return clips[8]; }
  const AudioClip* GetAudioClipBoltAction() const override { return clips[9]; }
  int GetAmmunitionCurrent() const override { return ammo; }
  int GetAmmunitionTotal() const override { return total; }
  bool HasCycledReload() const override { return cycled; }
  Animator* GetAnimator() const override { return animator; }
  bool CanReloadAimed() const override { return reloadAimed; }
  bool IsAutomatic() const override { return automatic; }
  bool HasAmmunition() const override { return ammo > 0; }
  // Compares for equality, so raising total alone, say to 40 with ammo left at 30, makes the gun
  // not full.
  bool IsFull() const override { return ammo == total; }
  bool IsBoltAction() const override { return boltAction; }
  bool GetAutomaticallyReloadOnEmpty() const override { return false; }
  float GetAutomaticallyReloadOnEmptyDelay() const override { return 0.25f; }
  bool CanReloadWhenFull() const override { return reloadWhenFull; }
  float GetRateOfFire() const override { return rpm; }
  float GetFieldOfViewMultiplierAim() const override { return fovAim; }
  float GetFieldOfViewMultiplierAimWeapon() const override { return fovAimWeapon; }
  const AnimatorController* GetAnimatorController() const override { return controller; }
  WeaponAttachmentManagerBehaviour* GetAttachmentManager() const override { return attachments; }
  bool GetIfIsPowerUp() const override { return powerUp; }
  int GetNumberOfPowerUsed() const override { return powerUses; }
  void Fire(float spreadMultiplier) override {
    ++shots;
    spreads.push_back(spreadMultiplier);
    // Stops at zero: a call on an empty gun still counts as a shot and records its spread, but
    // ammo does not go to -1.
    ammo = std::max(0, ammo - 1);
  }
  // Counts the request and leaves ammo alone; the rounds come back through FillAmmunition.
  void Reload() override { ++reloads; }
  // Ignores the requested amount and fills to total: with 3 of 30 left, a call with 5 still gives
  // 30.
  void FillAmmunition(int) override {
    ++fills;
    ammo = total;
  }
  void SetSlideBack(int back) override { slideBack = back; }
  void EjectCasing() override { ++ejected; }
};

// Holds the guns below its object in hierarchy order, one shown at a time.
class TestInventory : public InventoryBehaviour {
  HORDE_COMPONENT(TestInventory, InventoryBehaviour)
 public:
  std::vector<WeaponBehaviour*> weapons;
  int equippedIndex = -1;
  int equipCalls = 0;

  int GetLastIndex() const override {
    // Steps back with wrap-around: with two guns, index 0 gives 1. The size is cast to int first,
    // because an unsigned size would turn an empty list's -1 into a huge number.
    return equippedIndex - 1 < 0 ? static_cast<int>(weapons.size()) - 1 : equippedIndex - 1;
  }
  int GetNextIndex() const override {
    // Wraps the other way: with two guns, 1 gives 0. With nothing equipped, -1 also gives 0, the
    // first gun.
    return equippedIndex + 1 > static_cast<int>(weapons.size()) - 1 ? 0 : equippedIndex + 1;
  }
  WeaponBehaviour* GetEquipped() const override {
    return equippedIndex >= 0 && equippedIndex < static_cast<int>(weapons.size()) ? weapons[equippedIndex] : nullptr;
  }
  int GetEquippedIndex() const override { return equippedIndex; }
  void Init(int equippedAtStart) override {
    gameObject().GetComponentsInChildren<WeaponBehaviour>(weapons, true);
    // Equip switches off just the gun it replaces, so the whole list is switched off here first;
    // otherwise the guns not chosen would stay shown.
    for (WeaponBehaviour* w : weapons) w->gameObject().SetActive(false);
    Equip(equippedAtStart);
  }
  WeaponBehaviour* Equip(int index) override {
    // Counted before the checks, so refused and repeated requests count too, as does the one made
    // by Init.
    ++equipCalls;
    // An index past the end, or the one already held, changes nothing: with two guns, Equip(2)
    // returns the current gun, or null if there is none.
    if (index > static_cast<int>(weapons.size()) - 1 || index == equippedIndex) return GetEquipped();
    // The old gun is looked up before equippedIndex changes, since GetEquipped reads that index.
    if (WeaponBehaviour* old = GetEquipped()) old->gameObject().SetActive(false);
    equippedIndex = index;
    weapons[index]->gameObject().SetActive(true);
    return weapons[index];
  }
};

class TestScope : public ScopeBehaviour {
  HORDE_COMPONENT(TestScope, ScopeBehaviour)
 public:
  float sensitivity = 0.5f;
  float spread = 0.1f;
  int aims = 0;
  int aimStops = 0;
  float GetMultiplierMouseSensitivity() const override { return sensitivity; }
  float GetMultiplierSpread() const override { return spread; }
  Vec3 GetOffsetAimingLocation() const override { return {}; }
  Vec3 GetOffsetAimingRotation() const override { return {}; }
  // Differs from the gun's default of 1.0 and from the weapon value below, so a result shows which
  // multiplier was used.
  float GetFieldOfViewMultiplierAim() const override { return 0.9f; }
  float GetFieldOfViewMultiplierAimWeapon() const override { return 0.7f; }
  const Sprite* GetSprite() const override { return nullptr; }
  float GetSwayMultiplier() const override { return 1; }
  float GetPrice() const override { return 0; }
  void OnAim() override { ++aims; }
  void OnAimStop() override { ++aimStops; }
};

class TestMagazine : public MagazineBehaviour {
  HORDE_COMPONENT(TestMagazine, MagazineBehaviour)
 public:
  int GetAmmunitionTotal() const override { return 30; }
  const Sprite* GetSprite() const override { return nullptr; }
  float GetPrice() const override { return 0; }
};

class TestAttachments : public WeaponAttachmentManagerBehaviour {
  HORDE_COMPONENT(TestAttachments, WeaponAttachmentManagerBehaviour)
 public:
  ScopeBehaviour* scope = nullptr;
  MagazineBehaviour* magazine = nullptr;
  ScopeBehaviour* GetEquippedScope() const override { return scope; }
  // One scope plays both roles, so with this double the equipped scope is the default one as well.
  ScopeBehaviour* GetEquippedScopeDefault() const override { return scope; }
  MagazineBehaviour* GetEquippedMagazine() const override { return magazine; }
  MuzzleBehaviour* GetEquippedMuzzle() const override { return nullptr; }
  LaserBehaviour* GetEquippedLaser() const override { return nullptr; }
  GripBehaviour* GetEquippedGrip() const override { return nullptr; }
  // Does nothing, so the scope and magazine a test put in stay as they are.
  void SetUpAttachments() override {}
};

}  // namespace horde::test

namespace horde::test {

// Defined inline so that every test file may include this header.
inline HORDE_DEFINE_COMPONENT(TestGun) inline void TestGun::Describe(TypeBuilder<TestGun>&) {}
inline HORDE_DEFINE_COMPONENT(TestInventory) inline void TestInventory::Describe(TypeBuilder<TestInventory>&) {}
inline HORDE_DEFINE_COMPONENT(TestScope) inline void TestScope::Describe(TypeBuilder<TestScope>&) {}
inline HORDE_DEFINE_COMPONENT(TestMagazine) inline void TestMagazine::Describe(TypeBuilder<TestMagazine>&) {}
inline HORDE_DEFINE_COMPONENT(TestAttachments) inline void TestAttachments::Describe(TypeBuilder<TestAttachments>&) {}

}  // namespace horde::test
