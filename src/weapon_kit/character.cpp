/*
 * Runs the hands of the player's character: which gun is held, and when it may fire, reload, aim
 * or be swapped. Requests from the player controller and the input system set held-button flags or
 * start actions that the Can... methods permit; an action raises a busy flag that refuses others
 * until it is cleared. OnUpdate turns the held buttons into aiming and running, feeds the animator
 * and sets the cameras' fields of view. The Equip routine changes guns, and RefreshWeaponSetup
 * then points the cached handles at the new gun and its attachments.
 */
#include "weapon_kit/character.h"

#include <limits>
#include <string>

#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset_database.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/action_map.h"
#include "platform/render/camera.h"
#include "weapon_kit/ahashes.h"
#include "weapon_kit/attachment_behaviours.h"
#include "weapon_kit/inventory_behaviour.h"
#include "weapon_kit/movement_behaviour.h"
#include "weapon_kit/weapon_attachment_manager_behaviour.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

namespace {
// One bit per hand action; each permission is the mask of the actions that refuse it.
enum Busy : int {
  // Distinct bits let several actions be busy at once and be tested together: holstered and
  // reloading give 1 + 16 = 17.
  kHolstered = 1 << 0,
  kHolstering = 1 << 1,
  kMeleeing = 1 << 2,
  kThrowing = 1 << 3,
  kReloading = 1 << 4,
  kBolting = 1 << 5,
  kInspecting = 1 << 6,
};
constexpr int kRefuseFire = kHolstered | kHolstering | kMeleeing | kThrowing | kReloading | kBolting | kInspecting;
constexpr int kRefuseReload = kReloading | kMeleeing | kBolting | kThrowing | kInspecting;
// Leaves out kHolstered, so that the holster button can also bring a stowed gun back.
constexpr int kRefuseHolster = kMeleeing | kThrowing | kReloading | kBolting | kInspecting;
// Holstered is allowed here because Equip then skips the holster step; holstering is refused,
// which keeps a second Equip from starting while one waits for it.
constexpr int kRefuseChangeWeapon = kHolstering | kMeleeing | kThrowing | kReloading | kBolting | kInspecting;
// Reloading is left out because it depends on the gun: CanAim asks CanReloadAimed. Reloading alone
// is 16, and 16 & 79 is 0, so the mask lets it through.
constexpr int kRefuseAim = kHolstered | kInspecting | kMeleeing | kThrowing | kHolstering;
constexpr int kRefuseRun = kInspecting | kBolting | kMeleeing | kThrowing | kReloading;
}  // namespace

HORDE_DEFINE_COMPONENT(Character)
void Character::Describe(TypeBuilder<Character>& b) {
  // The fields of view stay within 1 to 179 degrees because a perspective projection breaks down
  // at 0 and 180.
  b.Field("lowerWeapon", &Character::lowerWeapon)
      .Field("weaponIndexEquippedAtStart", &Character::weaponIndexEquippedAtStart)
      .Field("inventory", &Character::inventory)
      .Field("grenadesUnlimited", &Character::grenadesUnlimited)
      .Field("grenadeTotal", &Character::grenadeTotal, {.min = 0.0})
      .Field("grenadeSpawnOffset", &Character::grenadeSpawnOffset)
      .Field("grenadePrefab", &Character::grenadePrefab)
      .Field("knife", &Character::knife)
      .Field("cameraWorld", &Character::cameraWorld)
      .Field("cameraDepth", &Character::cameraDepth)
      .Field("dampTimeTurning", &Character::dampTimeTurning, {.min = 0.0})
      .Field("dampTimeLocomotion", &Character::dampTimeLocomotion, {.min = 0.0})
      .Field("dampTimeAiming", &Character::dampTimeAiming, {.min = 0.0})
      .Field("runningInterpolationSpeed", &Character::runningInterpolationSpeed, {.min = 0.0})
      .Field("aimingSpeedMultiplier", &Character::aimingSpeedMultiplier)
      .Field("characterAnimator", &Character::characterAnimator)
      .Field("fieldOfView", &Character::fieldOfView, {.min = 1.0, .max = 179.0})
      .Field("fieldOfViewRunningMultiplier", &Character::fieldOfViewRunningMultiplier)
      .Field("fieldOfViewWeapon", &Character::fieldOfViewWeapon, {.min = 1.0, .max = 179.0})
      .Field("audioClipsMelee", &Character::audioClipsMelee)
      .Field("audioClipsGrenadeThrow", &Character::audioClipsGrenadeThrow)
      .Field("holdToRun", &Character::holdToRun)
      .Field("holdToAim", &Character::holdToAim);
}

// ---- lifecycle ----

void Character::OnCreate() {
  cursorLocked = true;
  movementBehaviour = Handle<MovementBehaviour>(GetComponent<MovementBehaviour>());
  // The player controller may ask for the first equip before this character is first active.
  LookUpLayers();
}

void Character::OnStart() {
  grenadeCount = grenadeTotal;
  if (GameObject* k = knife.Get()) k->SetActive(false);
  LookUpLayers();
}

void Character::LookUpLayers() {
  if (Animator* a = characterAnimator.Get()) {
    layerHolster = a->GetLayerIndex(AHashes::kLayerHolster);
    layerActions = a->GetLayerIndex(AHashes::kLayerActions);
    layerOverlay = a->GetLayerIndex(AHashes::kLayerOverlay);
  }
}

// The order matters. Aiming is settled first because CanRun reads it, so aiming wins when both
// buttons are held. SyncAttachments comes before the scope is told of a change, so the call goes
// to the scope now fitted. UpdateAnimator comes before aimingAlpha is read back, so the cameras
// use this frame's value.
void Character::OnUpdate() {
  const float dt = Time::deltaTime();
  aiming = holdingButtonAim && CanAim();
  running = holdingButtonRun && CanRun();
  SyncAttachments();

  ScopeBehaviour* scope = equippedWeaponScope.Get();
  if (aiming && !wasAiming) {
    if (scope) scope->OnAim();
  } else if (!aiming && wasAiming) {
    if (scope) scope->OnAimStop();
  }

  UpdateAnimator();
  // The animator's damped value, not the flag, drives the zoom, so the view moves in step with the
  // arms.
  if (Animator* a = characterAnimator.Get()) aimingAlpha = a->GetFloat(AHashes::Aiming);

  // Covers a fraction of the remaining way each frame. The clamp stops a long frame from
  // overshooting: 0.1 s times 12 is 1.2, taken as 1, which lands on the target.
  crouchingAlpha += ((IsCrouching() ? 1.0f : 0.0f) - crouchingAlpha) * math::Clamp01(dt * 12.0f);
  runningAlpha += ((running ? 1.0f : 0.0f) - runningAlpha) * math::Clamp01(dt * runningInterpolationSpeed);

  WeaponBehaviour* weapon = equippedWeapon.Get();
  const float aimAlpha = math::Clamp01(aimingAlpha);
  if (Camera* world = cameraWorld.Get()) {
    const float aimMultiplier = weapon ? weapon->GetFieldOfViewMultiplierAim() : 1.0f;
    // Aim blends between the plain and the zoomed angle, and running scales the result. With a
    // base of 60 and an aim multiplier of 0.5, half an aim gives 45 and a full one 30; without
    // aim, a running multiplier of 1.1 at full run makes 60 into 66.
    world->fieldOfView = (1.0f + (fieldOfViewRunningMultiplier - 1.0f) * math::Clamp01(runningAlpha)) *
                         (fieldOfView + (fieldOfView * aimMultiplier - fieldOfView) * aimAlpha);
  }
  if (Camera* depth = cameraDepth.Get()) {
    const float aimMultiplier = weapon ? weapon->GetFieldOfViewMultiplierAimWeapon() : 1.0f;
    depth->fieldOfView = fieldOfViewWeapon + (fieldOfViewWeapon * aimMultiplier - fieldOfViewWeapon) * aimAlpha;
  }
  // Set last, so that until the next update it says whether the scope has been told of an aim.
  wasAiming = aiming;
}

void Character::UpdateAnimator() {
  Animator* a = characterAnimator.Get();
  if (!a) return;
  constexpr AHashes h{};
  const float dt = Time::deltaTime();

  // A cycled reload ends once the magazine is full, whatever the animation is doing.
  WeaponBehaviour* weapon = equippedWeapon.Get();
  if (weapon && a->GetBool(h.Reloading) && weapon->GetAmmunitionTotal() - weapon->GetAmmunitionCurrent() <= 0) {
    a->SetBool(h.Reloading, false);
    if (Animator* gun = weapon->GetAnimator()) gun->SetBool(h.Reloading, false);
  }

  MovementBehaviour* movement = movementBehaviour.Get();
  // A call with a damp time and the frame time eases the value toward its target over several
  // frames; one without them sets it at once.
  a->SetFloat(h.LeaningForward, math::Clamp01(axisMovement.y), 0.5f, dt);
  a->SetFloat(h.Movement, 1.0f, dampTimeLocomotion, dt);
  a->SetFloat(h.AimingSpeedMultiplier, aimingSpeedMultiplier);
  a->SetFloat(h.Turning, std::fabs(axisLook.x), dampTimeTurning, dt);
  a->SetFloat(h.Horizontal, axisMovement.x, dampTimeLocomotion, dt);
  a->SetFloat(h.Vertical, axisMovement.y, dampTimeLocomotion, dt);
  a->SetFloat(h.Aiming, aiming ? 1.0f : 0.0f, dampTimeAiming, dt);
  a->SetFloat(h.PlayRateLocomotion, running ? 1.0f : 0.0f, 0.2f, dt);
  a->SetFloat(h.PlayRateLocomotionForward, 1.0f, 0.2f, dt);
  a->SetFloat(h.PlayRateLocomotionSideways, movement ? movement->GetMultiplierSideways() : 1.0f, 0.2f, dt);
  a->SetFloat(h.PlayRateLocomotionBackwards, movement ? movement->GetMultiplierBackwards() : 1.0f, 0.2f, dt);
  a->SetBool(h.Aim, aiming);
  a->SetBool(h.Running, running);
  a->SetBool(h.Crouching, IsCrouching());
}

// ---- permissions ----

int Character::BusyFlags() const {
  return (holstered ? kHolstered : 0) | (holstering ? kHolstering : 0) | (meleeing ? kMeleeing : 0) |
         (throwingGrenade ? kThrowing : 0) | (reloading ? kReloading : 0) | (bolting ? kBolting : 0) |
         (inspecting ? kInspecting : 0);
}

bool Character::CanPlayAnimationFire() const {
  return (BusyFlags() & kRefuseFire) == 0;
}

bool Character::CanPlayAnimationReload() const {
  if (BusyFlags() & kRefuseReload) return false;
  const WeaponBehaviour* weapon = equippedWeapon.Get();
  if (!weapon) return false;
  return weapon->CanReloadWhenFull() || !weapon->IsFull();
}

bool Character::CanPlayAnimationGrenadeThrow() const {
  if (BusyFlags() & kRefuseFire) return false;
  return grenadesUnlimited || grenadeCount != 0;
}

bool Character::CanPlayAnimationMelee() const {
  return (BusyFlags() & kRefuseFire) == 0;
}
bool Character::CanPlayAnimationInspect() const {
  return (BusyFlags() & kRefuseFire) == 0;
}
bool Character::CanPlayAnimationHolster() const {
  return (BusyFlags() & kRefuseHolster) == 0;
}
bool Character::CanChangeWeapon() const {
  return (BusyFlags() & kRefuseChangeWeapon) == 0;
}

bool Character::CanAim() const {
  if (BusyFlags() & kRefuseAim) return false;
  const WeaponBehaviour* weapon = equippedWeapon.Get();
  // At this point only a reload in progress on a gun that cannot reload aimed refuses; with no
  // gun, aiming is allowed.
  return !(reloading && weapon && !weapon->CanReloadAimed());
}

bool Character::CanRun() const {
  if (BusyFlags() & kRefuseRun) return false;
  if (IsCrouching() || aiming) return false;
  const WeaponBehaviour* weapon = equippedWeapon.Get();
  // Holding the trigger stops a run only while there are rounds to fire; with an empty gun the run
  // goes on.
  return !(holdingButtonFire && weapon && weapon->HasAmmunition());
}

// ---- firing ----

bool Character::FireInterval(double& seconds) const {
  const WeaponBehaviour* weapon = equippedWeapon.Get();
  if (!weapon) return false;
  const float rate = weapon->GetRateOfFire();
  if (!(rate > 0.0f)) return false;  // a rate of 0 never fires
  // The rate is in rounds per minute: 600 gives 0.1 seconds between shots.
  seconds = 60.0 / static_cast<double>(rate);
  return true;
}

// Fires at most one round per call, so a burst needs repeated calls with true. Releasing clears
// the held flag and the count but leaves lastShotTime alone, so tapping the trigger quickly cannot
// beat the rate of fire.
void Character::StartFiring(bool isFiring) {
  if (!isFiring) {
    holdingButtonFire = false;
    shotsFired = 0;
    return;
  }
  if (!holdingButtonFire) {
    holdingButtonFire = true;
    shotsFired = 0;
  }
  if (!CanPlayAnimationFire()) return;
  double interval = 0;
  if (!FireInterval(interval)) return;
  if (Time::time() - lastShotTime <= interval) return;
  if (equippedWeapon->HasAmmunition())
    Fire();
  else
    FireEmpty();
}

// Gives the time to record for a shot. At 600 rounds a minute with the last shot at 1.000, a frame
// of 0.016 at 1.110 is 0.010 late and records 1.100. The next shot is then due at 1.200 rather
// than 1.210, so frame timing does not slow the gun down.
double Character::ShotClock() const {
  const double now = Time::time();
  double interval = 0;
  if (!holdingButtonFire || !FireInterval(interval)) return now;
  const double due = lastShotTime + interval;
  // Late by less than a frame: the trigger was held and the shot waited for this frame. Later
  // than that the trigger was let go or the gun was busy, and a new burst starts from now.
  const double late = now - due;
  return late >= 0.0 && late <= static_cast<double>(Time::deltaTime()) + 1e-9 ? due : now;
}

// Callers must have checked that a gun is equipped and loaded; the pointer is used without a test.
void Character::Fire() {
  WeaponBehaviour* weapon = equippedWeapon.Get();
  ++shotsFired;
  lastShotTime = ShotClock();
  ScopeBehaviour* scope = equippedWeaponScope.Get();
  weapon->Fire(aiming && scope ? scope->GetMultiplierSpread() : 1.0f);
  if (Animator* a = characterAnimator.Get()) a->CrossFade(AHashes::Fire, 0.05f, layerOverlay, 0.0f);
  // While bolting is set, firing, reloading, holstering, changing guns and running are refused,
  // but aiming is not.
  if (weapon->IsBoltAction() && weapon->HasAmmunition()) UpdateBolt(true);
}

void Character::FireEmpty() {
  // An empty click sets the time too, so StartFiring spaces clicks like shots.
  lastShotTime = ShotClock();
  if (Animator* a = characterAnimator.Get()) a->CrossFade(AHashes::FireEmpty, 0.05f, layerOverlay, 0.0f);
}

void Character::UpdateBolt(bool value) {
  bolting = value;
  if (Animator* a = characterAnimator.Get()) a->SetBool(AHashes::BoltAction, value);
}

// ---- reload, inspect, grenade, melee ----

void Character::PlayReloadAnimation() {
  WeaponBehaviour* weapon = equippedWeapon.Get();
  if (!weapon) return;
  constexpr AHashes h{};
  // Chosen before weapon->Reload() so it reflects the rounds left at the start: a gun with 5 gets
  // Reload, one with 0 Reload Empty. A cycled gun uses Reload Open in either case.
  const int state = weapon->HasCycledReload() ? h.ReloadOpen : (weapon->HasAmmunition() ? h.Reload : h.ReloadEmpty);
  reloading = true;
  if (Animator* a = characterAnimator.Get()) {
    a->Play(state, layerActions, 0.0f);
    a->SetBool(h.Reloading, true);
  }
  weapon->Reload();
}

void Character::Inspect() {
  inspecting = true;
  if (Animator* a = characterAnimator.Get()) a->CrossFade(AHashes::Inspect, 0.0f, layerActions, 0.0f);
}

void Character::PlayGrenadeThrow() {
  // Only starts the arms, each on its own layer; the grenade is spawned, and the count lowered, in
  // Grenade().
  throwingGrenade = true;
  if (Animator* a = characterAnimator.Get()) {
    a->CrossFade(AHashes::GrenadeThrow, 0.15f, a->GetLayerIndex(AHashes::kLayerActionsArmLeft), 0.0f);
    a->CrossFade(AHashes::GrenadeThrow, 0.05f, a->GetLayerIndex(AHashes::kLayerActionsArmRight), 0.0f);
  }
}

void Character::PlayMelee() {
  meleeing = true;
  if (Animator* a = characterAnimator.Get()) {
    a->CrossFade(AHashes::KnifeAttack, 0.05f, a->GetLayerIndex(AHashes::kLayerActionsArmLeft), 0.0f);
    a->CrossFade(AHashes::KnifeAttack, 0.05f, a->GetLayerIndex(AHashes::kLayerActionsArmRight), 0.0f);
  }
}

// ---- equipping ----

void Character::SetHolstered(bool value) {
  holstered = value;
  if (Animator* a = characterAnimator.Get()) a->SetBool(AHashes::Holstered, value);
}

// Spread over frames: put the old gun away, wait, then draw the new one. A gun already holstered
// skips the wait, and equipping stays true until the new gun is set up.
Routine Character::Equip(int index) {
  equipping = true;
  if (!holstered) {
    holstering = true;
    SetHolstered(true);
    // The holster animation's end event clears it.
    co_await WaitUntil{[this] { return !holstering; }};
  }
  SetHolstered(false);
  if (Animator* a = characterAnimator.Get()) a->Play(AHashes::Unholster, layerHolster, 0.0f);
  // The inventory changes only after the holster has ended, and RefreshWeaponSetup must follow
  // because it reads the gun that is now equipped.
  if (InventoryBehaviour* inv = inventory.Get()) inv->Equip(index);
  RefreshWeaponSetup();
  equipping = false;
}

void Character::RefreshWeaponSetup() {
  InventoryBehaviour* inv = inventory.Get();
  WeaponBehaviour* weapon = inv ? inv->GetEquipped() : nullptr;
  equippedWeapon = Handle<WeaponBehaviour>(weapon);
  // With no gun the old manager handle stays, but SyncAttachments also tests equippedWeapon and
  // stops there.
  if (!weapon) return;
  if (Animator* a = characterAnimator.Get(); a && weapon->GetAnimatorController())
    a->SetController(weapon->GetAnimatorController());
  WeaponAttachmentManagerBehaviour* manager = weapon->GetAttachmentManager();
  weaponAttachmentManager = Handle<WeaponAttachmentManagerBehaviour>(manager);
  SyncAttachments();
}

// Compares what the manager has fitted with the cached handles and follows a change. Run on each
// update, it notices attachments swapped without a new Equip.
void Character::SyncAttachments() {
  WeaponAttachmentManagerBehaviour* manager = weaponAttachmentManager.Get();
  if (!manager || !equippedWeapon) return;
  ScopeBehaviour* scope = manager->GetEquippedScope();
  if (ScopeBehaviour* old = equippedWeaponScope.Get(); old != scope) {
    // An optic swapped while aimed through: the old one lets go, the new one takes the aim.
    if (wasAiming) {
      if (old) old->OnAimStop();
      if (scope) scope->OnAim();
    }
    equippedWeaponScope = Handle<ScopeBehaviour>(scope);
  }
  MagazineBehaviour* magazine = manager->GetEquippedMagazine();
  if (equippedWeaponMagazine.Get() != magazine) equippedWeaponMagazine = Handle<MagazineBehaviour>(magazine);
}

void Character::GetEquipedWeapon() {
  InventoryBehaviour* inv = inventory.Get();
  equippedWeapon = Handle<WeaponBehaviour>(inv ? inv->GetEquipped() : nullptr);
}

// ---- requests of the player controller ----

void Character::OnLookToTG(const Vec3& direction) {
  // Unlike OnLook, takes the direction whether or not the cursor is locked; z is ignored.
  axisLook = Vec2(direction.x, direction.y);
  ScopeBehaviour* scope = equippedWeaponScope.Get();
  if (equippedWeapon && scope) axisLook *= aiming ? scope->GetMultiplierMouseSensitivity() : 1.0f;
}

void Character::OnTryRunToTG(bool isRunning) {
  holdingButtonRun = isRunning;
  // Running comes with full forward movement, (0, 1), which UpdateAnimator passes on as Vertical.
  axisMovement = isRunning ? Vec2(0, 1) : Vec2(0, 0);
}

void Character::OnTryEquip(int gunIndex) {
  if (!CanChangeWeapon()) return;
  StartRoutine(Equip(gunIndex));
}

void Character::OnTryReload() {
  if (!CanPlayAnimationReload()) return;
  PlayReloadAnimation();
  shotsFired = 0;
}

void Character::OnTryInspectForUpgrade(bool isInspecting) {
  // Set without asking a permission. The inspecting bit is in all six masks, so while it is on,
  // firing, reloading, holstering, changing guns, aiming and running are refused.
  inspecting = isInspecting;
  if (Animator* a = characterAnimator.Get()) a->SetBool(AHashes::IsInspecting, isInspecting);
}

// ---- input-system entry points ----

void Character::OnTryFire(const ActionContext& context) {
  if (!cursorLocked) return;
  if (context.canceled()) {
    holdingButtonFire = false;
    shotsFired = 0;
  } else if (context.started()) {
    holdingButtonFire = true;
    shotsFired = 0;
  } else if (context.performed()) {
    if (!CanPlayAnimationFire()) return;
    WeaponBehaviour* weapon = equippedWeapon.Get();
    if (!weapon) return;
    if (!weapon->HasAmmunition()) {
      FireEmpty();
    } else if (!weapon->IsAutomatic()) {
      double interval = 0;
      if (FireInterval(interval) && Time::time() - lastShotTime > interval) Fire();
    } else {
      // An automatic gun fires no round here; StartFiring times its shots.
      shotsFired = 0;
    }
  }
}

void Character::OnTryPlayReload(const ActionContext& context) {
  if (cursorLocked && context.performed() && CanPlayAnimationReload()) PlayReloadAnimation();
}

void Character::OnTryInspect(const ActionContext& context) {
  if (cursorLocked && context.performed() && CanPlayAnimationInspect()) Inspect();
}

void Character::OnTryAiming(const ActionContext& context) {
  if (!cursorLocked) return;
  // Hold mode follows press and release; toggle mode flips each time the action is performed.
  // OnUpdate still asks CanAim, so the flag is a wish, not the state.
  if (holdToAim) {
    if (context.started()) holdingButtonAim = true;
    if (context.canceled()) holdingButtonAim = false;
  } else if (context.performed()) {
    holdingButtonAim = !holdingButtonAim;
  }
}

void Character::OnTryHolster(const ActionContext& context) {
  if (!cursorLocked || !CanPlayAnimationHolster()) return;
  if (context.performed()) {
    SetHolstered(!holstered);
    holstering = true;
  } else if (context.started() && holstered) {
    SetHolstered(false);
    holstering = true;
  }
}

void Character::OnTryThrowGrenade(const ActionContext& context) {
  if (cursorLocked && context.performed() && CanPlayAnimationGrenadeThrow()) PlayGrenadeThrow();
}

void Character::OnTryMelee(const ActionContext& context) {
  if (cursorLocked && context.performed() && CanPlayAnimationMelee()) PlayMelee();
}

void Character::OnTryJump(const ActionContext& context) {
  if (!cursorLocked || !context.performed()) return;
  if (MovementBehaviour* movement = movementBehaviour.Get()) movement->Jump();
}

void Character::OnTryInventoryNext(const ActionContext& context) {
  InventoryBehaviour* inv = inventory.Get();
  if (!cursorLocked || !inv || !context.performed()) return;
  const int next = context.value.y < 0 ? inv->GetLastIndex() : inv->GetNextIndex();
  // The index can come back unchanged, as with a single gun; skipping it avoids holstering and
  // drawing the same one.
  if (next != inv->GetEquippedIndex() && CanChangeWeapon()) StartRoutine(Equip(next));
}

void Character::OnMove(const ActionContext& context) {
  // With the cursor free the axis is zeroed rather than kept, so the last movement does not carry
  // on.
  axisMovement = cursorLocked ? context.value : Vec2(0, 0);
}

void Character::OnLook(const ActionContext& context) {
  axisLook = cursorLocked ? context.value : Vec2(0, 0);
  ScopeBehaviour* scope = equippedWeaponScope.Get();
  if (!equippedWeapon || !scope) return;
  axisLook *= aiming ? scope->GetMultiplierMouseSensitivity() : 1.0f;
  Log::Info("LookVector: (" + std::to_string(axisLook.x) + ", " + std::to_string(axisLook.y) + ")");
}

void Character::OnLockCursor(const ActionContext& context) {
  if (context.performed()) cursorLocked = !cursorLocked;
}

void Character::OnUpdateTutorial(const ActionContext& context) {
  if (context.started()) tutorialTextVisible = true;
  if (context.canceled()) tutorialTextVisible = false;
}

// ---- reactions to the arms' animation events ----

bool Character::IsLowered() const {
  const LowerWeaponBehaviour* lower = lowerWeapon.Get();
  return lower && lower->IsLowered();
}

bool Character::IsCrouching() const {
  const MovementBehaviour* movement = movementBehaviour.Get();
  return movement && movement->IsCrouching();
}

void Character::EjectCasing() {
  if (WeaponBehaviour* weapon = equippedWeapon.Get()) weapon->EjectCasing();
}

void Character::FillAmmunition(int amount) {
  if (WeaponBehaviour* weapon = equippedWeapon.Get()) weapon->FillAmmunition(amount);
}

void Character::SetSlideBack(int back) {
  if (WeaponBehaviour* weapon = equippedWeapon.Get()) weapon->SetSlideBack(back);
}

void Character::SetActiveMagazine(int active) {
  // An event can come between updates; syncing first makes sure the magazine shown or hidden is
  // the one fitted now.
  SyncAttachments();
  if (MagazineBehaviour* magazine = equippedWeaponMagazine.Get()) magazine->gameObject().SetActive(active != 0);
}

void Character::SetActiveKnife(int active) {
  if (GameObject* k = knife.Get()) k->SetActive(active != 0);
}

void Character::Grenade() {
  const Template* prefab = grenadePrefab.Get();
  Camera* camera = cameraWorld.Get();
  if (!prefab || !prefab->prototype || !camera) return;
  // Counted only once prefab and camera are known to exist, so a throw that cannot spawn costs
  // nothing. An unlimited supply is not counted down.
  if (!grenadesUnlimited) --grenadeCount;
  const Transform& t = camera->transform();
  scene().Instantiate(*prefab->prototype, t.position() + t.forward() * grenadeSpawnOffset, t.rotation());
}

}  // namespace horde
