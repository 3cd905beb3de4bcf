#pragma once
// One gun of the first-person character. It keeps its magazine, turns its base values, the shown
// attachments and the player's bonuses into final stats, and fires physical projectiles from a
// ring pool of its own made at set-up. A gun that carries a reward item is a timed power-up gun.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

class Template;
class GameModeService;
class CharacterBehaviour;
class ScopeBehaviour;
class MagazineBehaviour;
class MuzzleBehaviour;
class LaserBehaviour;
class GripBehaviour;

class Weapon : public WeaponBehaviour {
  HORDE_COMPONENT(Weapon, WeaponBehaviour)
 public:
  std::string weaponName;
  AssetRef<Sprite> WeaponIcon;
  float Price = 0;
  bool IsPowerUp = false;
  int NumberOfUsed = 0;
  float FinalDamage = 0;
  float FinalFireRate = 0;
  float FinalAccuracy = 0;
  float FinalAmmo = 0;
  float multiplierMovementSpeed = 1.0f;
  bool automatic = false;
  bool boltAction = false;
  int shotCount = 1;
  float WeaponDamage = 0;
  float spread = 0.25f;
  float projectileImpulse = 400.0f;
  int roundsPerMinutes = 200;
  int Ammo = 0;
  bool cycledReload = false;
  bool canReloadWhenFull = true;
  bool automaticReloadOnEmpty = false;
  float automaticReloadOnEmptyDelay = 0.25f;
  Handle<GameObject> socketEjection;
  bool canReloadAimed = true;
  AssetRef<Template> prefabCasing;
  AssetRef<Template> prefabProjectile;
  AssetRef<AnimatorController> controller;
  AssetRef<Sprite> spriteBody;
  AssetRef<AudioClip> audioClipHolster;
  AssetRef<AudioClip> audioClipUnholster;
  AssetRef<AudioClip> audioClipReload;
  AssetRef<AudioClip> audioClipReloadEmpty;
  AssetRef<AudioClip> audioClipReloadOpen;
  AssetRef<AudioClip> audioClipReloadInsert;
  AssetRef<AudioClip> audioClipReloadClose;
  AssetRef<AudioClip> audioClipFireEmpty;
  AssetRef<AudioClip> audioClipBoltAction;
  Handle<Animator> animator;
  Handle<WeaponAttachmentManagerBehaviour> attachmentManager;
  int ammunitionCurrent = 0;
  Handle<ScopeBehaviour> scopeBehaviour;
  Handle<MagazineBehaviour> magazineBehaviour;
  Handle<MuzzleBehaviour> muzzleBehaviour;
  Handle<LaserBehaviour> laserBehaviour;  // never set: no gun carries a laser
  Handle<GripBehaviour> gripBehaviour;
  GameModeService* gameModeService = nullptr;
  Handle<CharacterBehaviour> characterBehaviour;
  Handle<GameObject> playerCamera;
  std::vector<Handle<GameObject>> AmmoPool;  // oldest first

  // At creation (first shown): the gun's animator and attachment manager on this object, the
  // player's world camera through the kit's registry, and whether a reward item makes it a
  // power-up gun.
  void OnCreate() override;
  // A gun that goes takes its projectiles with it.
  void OnDestroy() override;

  // Called by the inventory each time it equips or adopts this gun: saved attachments, final
  // stats, a full magazine and its pool of projectiles (made once, topped up when some are gone).
  void SetUpWeapon();
  // Destroys the pooled projectiles (in flight or parked) and empties the pool. The inventory
  // calls it when it discards a gun, which may never have been shown and so has no destroy hook.
  void ReleasePool();
  // The pool size a set-up keeps: one projectile per pellet of a stock magazine.
  int PoolSize() const { return Ammo * shotCount > 0 ? Ammo * shotCount : 0; }
  // Re-reads the shown attachments, then recomputes the final stats.
  void SetAttachment();
  // Recomputes the final stats from the attachments' and the player's bonuses.
  void SetWeaponStat();
  // The stats the upgrade screen's bars show, without the player's bonuses.
  void GetInfoForUI(float& D, float& F, float& A, float& Am) const;
  float GetPrice() const { return Price; }
  const Sprite* GetWeaponIcon() const { return WeaponIcon.Get(); }
  // The next projectile of the ring: the oldest, moved to the end and shown; null when empty.
  GameObject* ReturnAmmoFromPool();

  // ---- WeaponBehaviour ----
  const Sprite* GetSpriteBody() const override { return spriteBody.Get(); }
  float GetMultiplierMovementSpeed() const override { return multiplierMovementSpeed; }
  const AudioClip* GetAudioClipHolster() const override { return audioClipHolster.Get(); }
  const AudioClip* GetAudioClipUnholster() const override { return audioClipUnholster.Get(); }
  const AudioClip* GetAudioClipReload() const override { return audioClipReload.Get(); }
  const AudioClip* GetAudioClipReloadEmpty() const override { return audioClipReloadEmpty.Get(); }
  const AudioClip* GetAudioClipReloadOpen() const override { return audioClipReloadOpen.Get(); }
  const AudioClip* GetAudioClipReloadInsert() const override { return audioClipReloadInsert.Get(); }
  const AudioClip* GetAudioClipReloadClose() const override { return audioClipReloadClose.Get(); }
  const AudioClip* GetAudioClipFireEmpty() const override { return audioClipFireEmpty.Get(); }
  const AudioClip* GetAudioClipBoltAction() const override { return audioClipBoltAction.Get(); }
  const AudioClip* GetAudioClipFire() const override;
  int GetAmmunitionCurrent() const override { return ammunitionCurrent; }
  int GetAmmunitionTotal() const override;
  bool HasCycledReload() const override { return cycledReload; }
  Animator* GetAnimator() const override { return animator.Get(); }
  bool CanReloadAimed() const override { return canReloadAimed; }
  bool IsAutomatic() const override { return automatic; }
  bool HasAmmunition() const override { return ammunitionCurrent > 0; }
  // Compares the float capacity with the count, so a fractional capacity is never full.
  bool IsFull() const override { return FinalAmmo == static_cast<float>(ammunitionCurrent); }
  bool IsBoltAction() const override { return boltAction; }
  bool GetAutomaticallyReloadOnEmpty() const override { return automaticReloadOnEmpty; }
  float GetAutomaticallyReloadOnEmptyDelay() const override { return automaticReloadOnEmptyDelay; }
  bool CanReloadWhenFull() const override { return canReloadWhenFull; }
  float GetRateOfFire() const override { return FinalFireRate; }
  float GetFieldOfViewMultiplierAim() const override;
  float GetFieldOfViewMultiplierAimWeapon() const override;
  const AnimatorController* GetAnimatorController() const override { return controller.Get(); }
  WeaponAttachmentManagerBehaviour* GetAttachmentManager() const override { return attachmentManager.Get(); }
  bool GetIfIsPowerUp() const override { return IsPowerUp; }
  int GetNumberOfPowerUsed() const override { return NumberOfUsed; }
  void Fire(float spreadMultiplier) override;
  void Reload() override;
  // Always tops the magazine up; the amount is not used.
  void FillAmmunition(int amount) override;
  void SetSlideBack(int back) override;
  void EjectCasing() override {}

  // Makes the projectile pool now (what is missing of it), so that the first equip or pick-up in
  // play finds it made: the level's set-up calls it for every gun the level holds.
  // Makes its muzzle flashes and sizes its particle stores too (a power-up gun waits hidden in its
  // crate until it is drawn in a fight).
  void PreparePool();

 private:
  // The companions on this object, whether a reward item makes this a power-up gun, and the
  // player's camera: each looked up until found, so it is safe to repeat.
  void FindCompanions();
  void CreatePool();
  void Launch(GameObject& projectile, const Vec3& deviation, float damage);
};

}  // namespace horde
