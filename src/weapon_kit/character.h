#pragma once
// The first-person character: the arms and gun the view camera sees. It keeps the state of the
// hands, turns the player controller's requests (fire, reload, equip, inspect, run, look) into arm
// animations and gun calls, fires at the gun's rate, runs the holster-and-unholster sequence when
// the gun changes, and sets the field of view of the world and arms cameras.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "weapon_kit/character_behaviour.h"

namespace horde {

class Animator;
class Template;
class WeaponBehaviour;
class WeaponAttachmentManagerBehaviour;
class ScopeBehaviour;
class MagazineBehaviour;
class MovementBehaviour;
class LowerWeaponBehaviour;
struct ActionContext;

class Character : public CharacterBehaviour {
  HORDE_COMPONENT(Character, CharacterBehaviour)
 public:
  // ---- scene values ----
  Handle<LowerWeaponBehaviour> lowerWeapon;
  int weaponIndexEquippedAtStart = 0;  // not read: the player controller initialises the inventory
  Handle<InventoryBehaviour> inventory;
  bool grenadesUnlimited = false;
  int grenadeTotal = 10;
  float grenadeSpawnOffset = 1.0f;
  AssetRef<Template> grenadePrefab;
  Handle<GameObject> knife;
  Handle<Camera> cameraWorld;
  Handle<Camera> cameraDepth;
  float dampTimeTurning = 0.4f;
  float dampTimeLocomotion = 0.15f;
  float dampTimeAiming = 0.3f;
  float runningInterpolationSpeed = 12.0f;
  float aimingSpeedMultiplier = 1.0f;
  Handle<Animator> characterAnimator;
  float fieldOfView = 100.0f;
  float fieldOfViewRunningMultiplier = 1.05f;
  float fieldOfViewWeapon = 55.0f;
  AudioClips audioClipsMelee;
  AudioClips audioClipsGrenadeThrow;
  bool holdToRun = true;  // not read
  bool holdToAim = true;

  // ---- state ----
  bool aiming = false;
  bool wasAiming = false;
  bool running = false;
  bool holstered = false;
  double lastShotTime = 0;  // game time of the last shot or empty click
  int layerOverlay = 0;
  int layerHolster = 0;
  int layerActions = 0;
  Handle<MovementBehaviour> movementBehaviour;
  Handle<WeaponBehaviour> equippedWeapon;
  Handle<WeaponAttachmentManagerBehaviour> weaponAttachmentManager;
  Handle<ScopeBehaviour> equippedWeaponScope;
  Handle<MagazineBehaviour> equippedWeaponMagazine;
  bool reloading = false;
  bool inspecting = false;
  bool throwingGrenade = false;
  bool meleeing = false;
  bool holstering = false;
  bool equipping = false;  // the holster-and-unholster routine is under way
  float aimingAlpha = 0;
  float crouchingAlpha = 0;
  float runningAlpha = 0;
  Vec2 axisLook{0, 0};
  Vec2 axisMovement{0, 0};
  bool bolting = false;
  int grenadeCount = 0;
  bool holdingButtonAim = false;
  bool holdingButtonRun = false;
  bool holdingButtonFire = false;
  bool tutorialTextVisible = false;
  bool cursorLocked = false;
  int shotsFired = 0;

  // At creation a sibling may not be set up yet: only the companion on this object is taken.
  void OnCreate() override;
  // At first active the arms' controller is set up: the layer indices are looked up here.
  void OnStart() override;
  void OnUpdate() override;

  // ---- requests of the player controller ----
  void StartFiring(bool isFiring);
  void OnLookToTG(const Vec3& direction);
  void OnTryRunToTG(bool isRunning);
  void OnMoveToTG(const Vec2& direction) { axisMovement = direction; }
  void OnTryEquip(int gunIndex);
  void OnTryReload();
  void OnTryInspectForUpgrade(bool isInspecting);
  void GetEquipedWeapon();

  // ---- input-system entry points (keyboard, mouse and gamepad play) ----
  void OnTryFire(const ActionContext& context);
  void OnTryPlayReload(const ActionContext& context);
  void OnTryInspect(const ActionContext& context);
  void OnTryAiming(const ActionContext& context);
  void OnTryHolster(const ActionContext& context);
  void OnTryThrowGrenade(const ActionContext& context);
  void OnTryMelee(const ActionContext& context);
  void OnTryJump(const ActionContext& context);
  void OnTryInventoryNext(const ActionContext& context);
  void OnMove(const ActionContext& context);
  void OnLook(const ActionContext& context);
  void OnLockCursor(const ActionContext& context);
  void OnUpdateTutorial(const ActionContext& context);

  // ---- permissions ----
  bool CanPlayAnimationFire() const;
  bool CanPlayAnimationReload() const;
  bool CanPlayAnimationGrenadeThrow() const;
  bool CanPlayAnimationMelee() const;
  bool CanPlayAnimationInspect() const;
  bool CanPlayAnimationHolster() const;
  bool CanChangeWeapon() const;
  bool CanAim() const;
  bool CanRun() const;

  // ---- CharacterBehaviour ----
  int GetShotsFired() const override { return shotsFired; }
  bool IsLowered() const override;
  Camera* GetCameraWorld() const override { return cameraWorld.Get(); }
  Camera* GetCameraDepth() const override { return cameraDepth.Get(); }
  InventoryBehaviour* GetInventory() const override { return inventory.Get(); }
  int GetGrenadesCurrent() const override { return grenadeCount; }
  int GetGrenadesTotal() const override { return grenadeTotal; }
  bool IsRunning() const override { return running; }
  bool IsHolstered() const override { return holstered; }
  bool IsCrouching() const override;
  bool IsReloading() const override { return reloading; }
  bool IsThrowingGrenade() const override { return throwingGrenade; }
  bool IsMeleeing() const override { return meleeing; }
  bool IsAiming() const override { return aiming; }
  bool IsCursorLocked() const override { return cursorLocked; }
  bool IsTutorialTextVisible() const override { return tutorialTextVisible; }
  Vec2 GetInputMovement() const override { return axisMovement; }
  Vec2 GetInputLook() const override { return axisLook; }
  const AudioClips& GetAudioClipsGrenadeThrow() const override { return audioClipsGrenadeThrow; }
  const AudioClips& GetAudioClipsMelee() const override { return audioClipsMelee; }
  bool IsInspecting() const override { return inspecting; }
  bool IsEquipping() const { return equipping; }
  bool IsHoldingButtonFire() const override { return holdingButtonFire; }
  void EjectCasing() override;
  void FillAmmunition(int amount) override;
  void Grenade() override;
  void SetActiveMagazine(int active) override;
  void AnimationEndedBolt() override { UpdateBolt(false); }
  void AnimationEndedReload() override { reloading = false; }
  void AnimationEndedGrenadeThrow() override { throwingGrenade = false; }
  void AnimationEndedMelee() override { meleeing = false; }
  void AnimationEndedInspect() override { inspecting = false; }
  void AnimationEndedHolster() override { holstering = false; }
  void SetSlideBack(int back) override;
  void SetActiveKnife(int active) override;

 private:
  // The hand actions as bits, so each permission is one mask of the actions that refuse it.
  int BusyFlags() const;
  void LookUpLayers();
  bool FireInterval(double& seconds) const;
  // The time the shot fired now is booked at: when the trigger has been held since the last shot,
  // the shot was due at last + interval and only waited for this frame, so the wait is carried
  // and the cadence matches the rate instead of rounding every interval up to whole frames.
  double ShotClock() const;
  void Fire();
  void FireEmpty();
  void PlayReloadAnimation();
  void Inspect();
  void PlayGrenadeThrow();
  void PlayMelee();
  void SetHolstered(bool value);
  void UpdateBolt(bool value);
  void RefreshWeaponSetup();
  // The scope and magazine in use are read from the gun's attachments again: an upgrade can swap
  // them while the gun stays drawn.
  void SyncAttachments();
  void UpdateAnimator();
  Routine Equip(int index);
};

}  // namespace horde
