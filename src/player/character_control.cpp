/*
 * Runs the player from frame to frame: aiming and shooting by drag, selecting by gaze, reloading,
 * health, gun changes and the walk between stages. OnUpdate first keeps a wanted gun change going,
 * then, while the player lives, lets CharacterBehavior advance the walk and the firing controls.
 * MoveToTarget starts a walk; on arrival CharacterFollowTG takes the stage's rotation limits and
 * opens firing through SetFireReady, which also starts the followers. Several paths end in
 * CancleControl, which clears looking, firing and selecting together. Die and Revive switch IsDead
 * and report to the level.
 */
#include "player/character_control.h"

#include <algorithm>

#include "combat/explosion_control.h"
#include "economy/weapon_upgrade_ui.h"
#include "feedback/sound_and_vibration_manager.h"
#include "game_flow/level_control.h"
#include "game_flow/road_selection.h"
#include "game_flow/save_manager.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stage_item.h"
#include "game_flow/stored_keys.h"
#include "game_flow/stored_values.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/navigation/path_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/follower_behavior.h"
#include "player/inventory_manager.h"
#include "screens/instruction_control.h"
#include "services/run_stats.h"
#include "weapon_kit/character.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit/inventory_behaviour.h"
#include "weapon_kit/weapon.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

namespace {
constexpr float kMaxDragPixels = CharacterControl::kMaxDragPixels;
constexpr float kTurnPerPixel = CharacterControl::kTurnPerPixel;
constexpr float kAimDistance = 13.0f;
constexpr int kShootableMaskA = 1 << 17;
constexpr int kShootableMaskB = 1 << 24;
constexpr float kSelectDistance = 20.0f;
constexpr float kRegenerationPerSecond = 0.05f;
constexpr float kLookAheadDistance = 2.0f;
constexpr float kLookAtStageDistance = 3.0f;
constexpr float kStartStageDistance = 2.0f;
constexpr float kDieSoundVolume = 0.7f;
constexpr float kSteerGain = 3.0f;

// Animator names of the selection ring, the health bar and the body, hashed once.
struct PlayerHashes {
  int SelectOn = AnimatorHash("SelectOn");
  int SelectFill = AnimatorHash("SelectFill");
  int Selected = AnimatorHash("Selected");
  int HP = AnimatorHash("HP");
  int GetHit = AnimatorHash("GetHit");
  int Die = AnimatorHash("Die");
  int Revive = AnimatorHash("Revive");
};
const PlayerHashes& Hashes() {
  static const PlayerHashes hashes;
  return hashes;
}
}  // namespace

CharacterControl* CharacterControl::Instance = nullptr;

HORDE_DEFINE_COMPONENT(CharacterControl)
void CharacterControl::Describe(TypeBuilder<CharacterControl>& b) {
  b.Field("CharacterMain", &CharacterControl::CharacterMain)
      .Field("CharacterTarget", &CharacterControl::CharacterTarget)
      .Field("MainCamera", &CharacterControl::MainCamera)
      .Field("HPAnimator", &CharacterControl::HPAnimator)
      .Field("Sensitivity", &CharacterControl::Sensitivity)
      .Field("InteractiveLayer", &CharacterControl::InteractiveLayer)
      .Field("WaitTimeBeforeMove", &CharacterControl::WaitTimeBeforeMove, {.min = 0.0})
      .Field("WaitTimeAutoReload", &CharacterControl::WaitTimeAutoReload, {.min = 0.0})
      .Field("WaitTimeBeforeFire", &CharacterControl::WaitTimeBeforeFire, {.min = 0.0})
      .Field("InventoryControl", &CharacterControl::InventoryControl)
      .Field("SelectionIcon", &CharacterControl::SelectionIcon)
      .Field("SelectTime", &CharacterControl::SelectTime, {.min = 0.0})
      .Field("DamageMultiplier", &CharacterControl::DamageMultiplier)
      .Field("AmmoMultiplier", &CharacterControl::AmmoMultiplier)
      .Field("FireRateMultiplier", &CharacterControl::FireRateMultiplier)
      .Field("AccuracyMultiplier", &CharacterControl::AccuracyMultiplier)
      .Field("Followers", &CharacterControl::Followers)
      .Field("ReviveExplosion", &CharacterControl::ReviveExplosion)
      .Field("DieSound", &CharacterControl::DieSound);
}

// ---- lifecycle ----

void CharacterControl::OnCreate() {
  Instance = this;
  Followers.reserve(8);  // a pet joins in a fight
}

void CharacterControl::OnDestroy() {
  // The test keeps a destroyed older instance from clearing a newer one that has already
  // registered.
  if (Instance == this) Instance = nullptr;
}

void CharacterControl::OnStart() {
  // Health must be filled before SetHP(0), which adds nothing but pushes the value to the bar and
  // would call Die at zero.
  HP = 1.0f;
  SetHP(0);
  CurrentGunIndex = SaveManager::Instance ? SaveManager::Instance->GetGunLevelFromSave() : 0;
  if (Character* character = GetCharacter()) {
    if (InventoryManager* bridge = InventoryControl.Get()) {
      bridge->EquipWeaponAtStart(CurrentGunIndex);
      // A stored gun the inventory does not hold would leave the player unarmed for good.
      const int guns = bridge->GetGunCount();
      if (guns > 0 && (CurrentGunIndex < 0 || CurrentGunIndex >= guns)) {
        // With five guns, a stored 7 becomes 4 and a stored -1 becomes 0. The repaired index is
        // then equipped, because the earlier call used the bad one.
        const int repaired = std::clamp(CurrentGunIndex, 0, guns - 1);
        stored::RepairInt(keys::kGunLevel, CurrentGunIndex, repaired,
                          "but the guns are 0 to " + std::to_string(guns - 1));
        CurrentGunIndex = repaired;
        if (Inventory* inventory = bridge->MainInventory.Get()) inventory->Equip(CurrentGunIndex);
      }
    } else if (InventoryBehaviour* inventory = character->GetInventory())
      inventory->Init(CurrentGunIndex);
    character->GetEquipedWeapon();
    character->OnTryEquip(CurrentGunIndex);
  }
  if (GameObject* icon = SelectionIcon.Get()) icon->SetActive(false);
}

void CharacterControl::OnUpdate() {
  KeepDrawingWantedWeapon();
  if (IsDead) return;
  CharacterBehavior();
  // At 0.05 per second an empty bar would take 20 seconds to fill; the clamp in SetHP stops it at
  // 1.
  SetHP(kRegenerationPerSecond * Time::deltaTime());
  if (Input::GetDevKeyDown("D")) Die();
}

Character* CharacterControl::GetCharacter() const {
  GameObject* main = CharacterMain.Get();
  return main ? main->GetComponent<Character>() : nullptr;
}

WeaponBehaviour* CharacterControl::GetEquippedWeapon() const {
  Character* character = GetCharacter();
  InventoryBehaviour* inventory = character ? character->GetInventory() : nullptr;
  return inventory ? inventory->GetEquipped() : nullptr;
}

// ---- the per-frame dispatcher ----

void CharacterControl::CharacterBehavior() {
  // Arrival inside CharacterFollowTG can set AllowedToFire, so ControlFire may already run in that
  // same frame. With the pointer over UI, the check cancels control and ControlFire is skipped,
  // its reload timer included.
  if (CharacterMovingToTG) CharacterFollowTG();
  if (AllowedToFire && !CheckIfMouseOverUI()) ControlFire();
}

bool CharacterControl::CheckIfMouseOverUI() {
  // More than a query: a true result also stops firing, looking and selecting, so a drag that
  // moves onto UI does not leave the gun shooting.
  if (!UI::IsPointerOverUI()) return false;
  CancleControl();
  return true;
}

void CharacterControl::CancleControl() {
  if (Character* character = GetCharacter()) {
    character->OnLookToTG(Vec3(0, 0, 0));
    character->StartFiring(false);
  }
  SelectingBehavior(false, nullptr);
}

void CharacterControl::ControlFire() {
  Character* character = GetCharacter();
  const float dt = Time::deltaTime();
  if (Input::GetPointerDown()) OldMousePos = Vec3(Input::PointerPosition(), 0);

  if (Input::GetPointer()) {
    const Vec3 pointer(Input::PointerPosition(), 0);
    // A position of about zero counts as not set yet. Starting from the current pointer gives a
    // first delta of zero instead of a jump from the screen corner.
    if (glm::dot(OldMousePos, OldMousePos) < 1e-10f) OldMousePos = pointer;
    Vec3 delta = pointer - OldMousePos;
    OldMousePos = pointer;
    // A fast swipe turns no further than a 50-pixel one: the whole drag is shortened.
    const float length = glm::length(delta);
    // A drag of (120, 160) is 200 pixels long; with the limit at 50 it is scaled by 0.25 to (30,
    // 40), which keeps its direction.
    if (length > kMaxDragPixels) delta *= kMaxDragPixels / length;

    const GameObject* main = CharacterMain.Get();
    // The markers are world points taken into the character's space, so x tells how far each lies
    // to the side. The fallbacks -1 and 1 are just wide enough for no slowing.
    const float leftX = main ? main->transform().InverseTransformPoint(LeftRotationLimit).x : -1.0f;
    const float rightX = main ? main->transform().InverseTransformPoint(RightRotationLimit).x : 1.0f;
    float turn = delta.x * kTurnPerPixel;
    // The view slows down as a limit marker comes close to straight ahead and stops past it.
    if (turn < 0) {
      // At leftX -0.5 the turn is scaled by 0.25. At -1 or beyond it is untouched, so the factor
      // drops from 1 to just under 0.5 once the marker comes nearer. Only the side being turned to
      // is checked, so turning back from a limit stays possible.
      if (leftX > 0)
        turn = 0;
      else if (leftX > -1)
        turn *= std::fabs(leftX * 0.5f);
    } else if (turn > 0) {
      if (rightX < 0)
        turn = 0;
      else if (rightX < 1)
        turn *= std::fabs(rightX * 0.5f);
    }
    if (character)
      character->OnLookToTG(
          Vec3(turn * Sensitivity, delta.y * kTurnPerPixel * Sensitivity, delta.z * kTurnPerPixel * Sensitivity));

    if (CheckIfAimingShootableObject()) {
      TimeBeforeReload = 0;
      // Firing starts once WaitTimeBeforeFire seconds of aiming have added up; a held frame off
      // target sets the count back to zero in the other branch.
      TimeBeforeFire += dt;
      if (TimeBeforeFire >= WaitTimeBeforeFire && character) character->StartFiring(true);
    } else {
      TimeBeforeFire = 0;
      if (character) character->StartFiring(false);
    }

    RaycastHit hit;
    const Transform* eye = MainCamera ? &MainCamera->transform() : nullptr;
    if (eye && Physics::Raycast(eye->position(), eye->forward(), kSelectDistance, InteractiveLayer, hit)) {
      TimeBeforeReload = 0;
      SelectingBehavior(true, hit.gameObject);
    } else {
      SelectingBehavior(false, nullptr);
    }
  }

  if (Input::GetPointerUp()) CancleControl();

  // Counts with or without a touch; aiming at a target or at something selectable sets it back.
  // After more than WaitTimeAutoReload seconds without either, Reload is asked to top up the
  // magazine.
  TimeBeforeReload += dt;
  if (TimeBeforeReload > WaitTimeAutoReload) {
    TimeBeforeReload = 0;
    Reload();
  }
  if (CheckIfOutOfAmmo()) Reload();
}

bool CharacterControl::CheckIfAimingShootableObject() const {
  const GameObject* camera = MainCamera.Get();
  if (!camera) return false;
  const Vec3 origin = camera->transform().position();
  const Vec3 direction = camera->transform().forward();
  RaycastHit hit;
  return Physics::Raycast(origin, direction, kAimDistance, kShootableMaskA, hit) ||
         Physics::Raycast(origin, direction, kAimDistance, kShootableMaskB, hit);
}

// Called on each held frame while the aim rests on an object: it shows the ring, adds up the time
// and acts on the object once SelectTime is reached. A call with false clears the timer, which
// Reload also reads as the sign that no selection is under way.
void CharacterControl::SelectingBehavior(bool isSelecting, GameObject* aimedObject) {
  GameObject* icon = SelectionIcon.Get();
  Animator* ring = icon ? icon->GetComponent<Animator>() : nullptr;
  if (icon && icon->activeSelf() && ring) ring->SetBool(Hashes().SelectOn, isSelecting);
  if (!isSelecting) {
    SelectWaitTime = 0;
    return;
  }
  if (aimedObject != SelectingObject.Get()) {
    SelectingObject = Handle<GameObject>(aimedObject);
    SelectWaitTime = 0;
  }
  if (icon) {
    icon->SetActive(true);
    ring = icon->GetComponent<Animator>();
  }
  SelectWaitTime += Time::deltaTime();
  // Fill is the share of the wait: 0.5 of 2 seconds gives 0.25. A SelectTime of 0 shows a full
  // ring and avoids the division.
  if (ring) ring->SetFloat(Hashes().SelectFill, SelectTime > 0 ? SelectWaitTime / SelectTime : 1.0f);
  if (SelectWaitTime < SelectTime) return;

  if (aimedObject) {
    if (auto* road = aimedObject->GetComponentInParent<RoadSelection>()) road->RoadPicked();
    if (auto* item = aimedObject->GetComponentInParent<StageItem>()) item->UsedItem();
  }
  if (ring) ring->SetTrigger(Hashes().Selected);
  // Clears the timer through the early return above, so a new selection has to wait the full time
  // again.
  SelectingBehavior(false, nullptr);
}

// ---- reloads ----

void CharacterControl::Reload() {
  WeaponBehaviour* weapon = GetEquippedWeapon();
  if (!weapon) return;
  // A power-up gun is reloaded only from empty, and only when GetNumberOfPowerUsed is at least 1;
  // other guns may be topped up half full.
  if (weapon->GetIfIsPowerUp()) {
    if (weapon->GetAmmunitionCurrent() > 0) return;
    if (weapon->GetNumberOfPowerUsed() < 1) return;
  }
  // A selection in progress holds reloads back, the automatic ones from ControlFire included.
  if (SelectWaitTime > 0) return;
  if (CheckIfMaxAmmo()) return;
  if (Character* character = GetCharacter()) character->OnTryReload();
}

bool CharacterControl::CheckIfOutOfAmmo() const {
  const WeaponBehaviour* weapon = GetEquippedWeapon();
  return weapon && weapon->GetAmmunitionCurrent() <= 0;
}

bool CharacterControl::CheckIfMaxAmmo() const {
  const WeaponBehaviour* weapon = GetEquippedWeapon();
  return weapon && weapon->GetAmmunitionCurrent() >= weapon->GetAmmunitionTotal();
}

bool CharacterControl::CheckIfHoldingPowerWeapon() const {
  const WeaponBehaviour* weapon = GetEquippedWeapon();
  return weapon && weapon->GetIfIsPowerUp();
}

// ---- permissions, rewards, gun changes ----

void CharacterControl::SetFireReady(bool isAllowed) {
  if (!isAllowed) {
    // Stopping is repeated on each call, but starting acts only on the change from false to true,
    // so followers are not told to attack twice in a row.
    AllowedToFire = false;
    if (Character* character = GetCharacter()) character->StartFiring(false);
    StopFollowerAttack();
  } else if (!AllowedToFire) {
    AllowedToFire = true;
    StartFollowerAttack();
  }
  // The shooting hint is armed on arrival in a stage and withdrawn on departure.
  if (InstructionControl::Instance) InstructionControl::Instance->TurnOnOffFingerControl(isAllowed);
}

void CharacterControl::UpgradePower() {
  // Upgrades add rather than compound: from 1.0, two give 1.6. SetWeaponStat is then called on the
  // gun in hand.
  DamageMultiplier += 0.3f;
  if (auto* weapon = dynamic_cast<Weapon*>(GetEquippedWeapon())) weapon->SetWeaponStat();
}

void CharacterControl::UpgradeAmmo() {
  AmmoMultiplier += 0.5f;
  // Comes before Reload, which compares the ammunition with the weapon's total and would do
  // nothing for a magazine it still takes as full.
  if (auto* weapon = dynamic_cast<Weapon*>(GetEquippedWeapon())) weapon->SetWeaponStat();
  Reload();
}

void CharacterControl::UpgradingWeapon() {
  Character* character = GetCharacter();
  bool inspecting = true;
  if (InventoryManager* bridge = InventoryControl.Get(); bridge && bridge->CheckIfUpgrading()) {
    bridge->TurnOffGunUpgrade();
    inspecting = false;
  } else if (!bridge) {
    // Without the bridge the raised gun stands for the open upgrade screen.
    inspecting = !(character && character->IsInspecting());
  }
  if (character) character->OnTryInspectForUpgrade(inspecting);
  if (SoundAndVibrationManager* feedback = SoundAndVibrationManager::Instance) feedback->Vibrate();
  CancleControl();
}

// ---- the power-up gun ----

Inventory* CharacterControl::MainInventory() const {
  InventoryManager* bridge = InventoryControl.Get();
  return bridge ? bridge->MainInventory.Get() : nullptr;
}

void CharacterControl::DrawWeapon(WeaponBehaviour* gun) {
  // Remembers the wish, so a change refused now is retried from OnUpdate. Passing null drops any
  // earlier wish.
  WantedWeapon = Handle<WeaponBehaviour>(gun);
  KeepDrawingWantedWeapon();
}

void CharacterControl::KeepDrawingWantedWeapon() {
  WeaponBehaviour* wanted = WantedWeapon.Get();
  if (!wanted) {
    WantedWeapon.Reset();
    return;
  }
  Character* character = GetCharacter();
  Inventory* inventory = MainInventory();
  if (!character || !inventory) return;
  // Being equipped is not enough: the wish counts as fulfilled only when the switch has also
  // ended.
  if (inventory->GetEquipped() == wanted && !character->IsEquipping()) {
    WantedWeapon.Reset();
    return;
  }
  // A change under way finishes first; a refused one is asked again once the hands are free.
  if (character->IsEquipping() || !character->CanChangeWeapon()) return;
  // Looked up at each attempt, since the inventory may change while the wish waits; a gun it no
  // longer holds ends the wish.
  const int index = inventory->IndexOf(wanted);
  if (index < 0) {
    WantedWeapon.Reset();
    return;
  }
  character->OnTryEquip(index);
}

void CharacterControl::SetPowerUpWeapon(GameObject* Weapon) {
  InventoryManager* bridge = InventoryControl.Get();
  if (!bridge) return;
  bridge->SetNewPowerWPToInventory(Weapon);
  // Drawn as soon as the hands are free: a pick-up during a reload waits for the reload to end.
  WeaponBehaviour* power = Weapon ? Weapon->GetComponent<WeaponBehaviour>() : nullptr;
  if (const Inventory* inventory = MainInventory(); power && inventory && inventory->IndexOf(power) >= 0)
    DrawWeapon(power);
  else if (Character* character = GetCharacter())
    character->OnTryEquip(bridge->GetPowerWPIndex());
  // The upgrade button is hidden while the power-up gun is held.
  if (WeaponUpgradeUI* screen = WeaponUpgradeUI::Instance) screen->TurnOnOffUpgradeButton(false);
}

void CharacterControl::RemovePowerUpWeapon() {
  Inventory* inventory = MainInventory();
  RemovePowerUpWeapon(inventory ? inventory->PowerUpWeapon.Get() : nullptr);
}

void CharacterControl::RemovePowerUpWeapon(GameObject* Weapon) {
  if (!Weapon) return;
  // Works through a handle, because the gun may be destroyed during the routine's waits.
  StartRoutine(StartRemoveWP(Handle<GameObject>(Weapon)));
}

Routine CharacterControl::StartRemoveWP(Handle<GameObject> power) {
  co_await WaitSeconds{0.5f};
  // A newer power-up gun taken meanwhile has replaced this one: it stays drawn.
  Inventory* inventory = MainInventory();
  if (!power || (inventory && inventory->PowerUpWeapon != power.Get())) co_return;
  if (inventory) {
    // CurrentGunIndex still names the player's own gun, as SetPowerUpWeapon does not touch it, so
    // it says what to go back to.
    GameObject* own = inventory->GetGunAtIndex(CurrentGunIndex);
    DrawWeapon(own ? own->GetComponent<WeaponBehaviour>() : nullptr);
  } else if (Character* character = GetCharacter()) {
    character->OnTryEquip(CurrentGunIndex);
  }
  // The switch animation completes while the power-up gun still exists; a hand-back asked for
  // during a reload waits for the reload, so the power-up gun goes only once it is put away.
  co_await WaitSeconds{2.0f};
  for (;;) {
    inventory = MainInventory();
    if (!power || !inventory || inventory->PowerUpWeapon != power.Get()) co_return;
    if (inventory->GetEquipped() != power->GetComponent<WeaponBehaviour>()) break;
    co_await NextFrame{};
  }
  if (InventoryManager* bridge = InventoryControl.Get()) bridge->RemovePowerUpWP(power.Get());
  if (WeaponUpgradeUI* screen = WeaponUpgradeUI::Instance) screen->TurnOnOffUpgradeButton(true);
}

void CharacterControl::SwitchToNextWeapon() {
  CurrentGunIndex += 1;
  if (Character* character = GetCharacter()) character->OnTryEquip(CurrentGunIndex);
  if (SaveManager::Instance) SaveManager::Instance->SaveGunLevel(CurrentGunIndex);
  Time::SetTimeScale(1.0f);
}

// ---- health ----

void CharacterControl::SetHP(float addingHP) {
  // Takes a change, not a new value. At 0.2 health, a change of -0.5 is clamped to 0 and leads to
  // Die; only negative changes set off the hit animation, so regeneration does not trigger it.
  HP = math::Clamp01(HP + addingHP);
  Animator* bar = HPAnimator.Get();
  if (bar) bar->SetFloat(Hashes().HP, HP);
  if (addingHP < 0 && bar) bar->SetTrigger(Hashes().GetHit);
  if (HP <= 0) Die();
}

void CharacterControl::CharacterGotHit(float damage) {
  Log::Info("Character Got Hit");
  SetHP(-damage);
}

Animator* CharacterControl::BodyAnimator() const {
  GameObject* main = CharacterMain.Get();
  return main ? main->GetComponentInChildren<Animator>() : nullptr;
}

void CharacterControl::Die() {
  if (IsDead) return;
  // Set before anything else so that a further hit at zero health, which calls Die again, returns
  // at once and the loss is reported once per death.
  IsDead = true;
  CancleControl();
  if (Animator* body = BodyAnimator()) body->SetTrigger(Hashes().Die);
  if (SoundAndVibrationManager* sound = SoundAndVibrationManager::Instance) {
    sound->PlayCustomSound(DieSound.Get(), transform().position(), kDieSoundVolume, 1.0f);
    // A player killed on the way to a stage stops walking too.
    sound->PlayWalkingSound(false);
  }
  StopFollowerAttack();
  RunStats::PlayerDied();
  if (LevelControl::Instance) LevelControl::Instance->LoseGame();
}

void CharacterControl::Revive() {
  if (!IsDead) return;
  IsDead = false;
  if (Animator* body = BodyAnimator()) body->SetTrigger(Hashes().Revive);
  // The blast clears the zombies standing round the player, so the revived player gets a moment
  // before the next blow.
  if (GameObject* blast = ReviveExplosion.Get()) {
    if (ExplosionControl* explosion = blast->GetComponent<ExplosionControl>())
      explosion->Explode();
    else
      Log::Warn("CharacterControl: ReviveExplosion '" + blast->name + "' has no ExplosionControl");
  }
  RunStats::PlayerRevived();
  // Adding a full bar ends at 1 after the clamp, whatever was left: 0.4 gives 1.4, then 1. IsDead
  // is already false, so regeneration resumes on the next update.
  SetHP(1.0f);
  if (LevelControl::Instance) LevelControl::Instance->RevivePlayer();
}

// ---- stage movement ----

SingleStageManager* CharacterControl::TargetStage() const {
  GameObject* target = MoveTarget.Get();
  return target ? target->GetComponent<SingleStageManager>() : nullptr;
}

void CharacterControl::MoveToTarget(GameObject* target) {
  MoveTarget = Handle<GameObject>(target);
  if (PathAgent* agent = CharacterTarget.Get(); agent && target) {
    agent->SetDestination(target->transform().position());
    agent->canMove = true;
  }
  // From here CharacterFollowTG takes over each frame; the zeroed WaitTime makes it hold for
  // WaitTimeBeforeMove seconds first.
  CharacterMovingToTG = true;
  WaitTime = 0;
  Reload();
  // The offset is in the target's own axes, so the followers' goal turns with the way it faces.
  if (target) MoveFollowerToPos(target->transform().TransformPoint(Vec3(-1, 0, 3)));
  if (SoundAndVibrationManager* sound = SoundAndVibrationManager::Instance) sound->PlayWalkingSound(true);
}

void CharacterControl::CharacterFollowTG() {
  WaitTime += Time::deltaTime();
  if (WaitTime < WaitTimeBeforeMove) return;
  SingleStageManager* stage = TargetStage();
  PathAgent* agent = CharacterTarget.Get();
  Character* character = GetCharacter();
  if (!agent) return;

  if (agent->reachedDestination()) {
    // Ends the walk, so this method is not run next frame. Limits and fire permission are both set
    // before CharacterBehavior goes on to ControlFire, so the first aiming already obeys the new
    // stage's limits.
    CharacterMovingToTG = false;
    if (character) {
      character->axisMovement = Vec2(0, 0);
      character->OnLookToTG(Vec3(0, 0, 0));
    }
    if (stage) ReturnRoLimit(stage->GetLeftLimit(), stage->GetRightLimit());
    SetFireReady(true);
    if (SoundAndVibrationManager* sound = SoundAndVibrationManager::Instance) sound->PlayWalkingSound(false);
    return;
  }

  if (character) character->OnTryRunToTG(true);
  const float remaining = agent->remainingDistance();
  // While walking, the view follows a point 2 units ahead of the agent, raised to eye height so it
  // stays level; within 3 units of the goal it turns to the stage's own look point.
  Vec3 lookPoint = agent->position() + agent->forward() * kLookAheadDistance;
  const Transform* eye = MainCamera ? &MainCamera->transform() : nullptr;
  if (remaining < kLookAtStageDistance) {
    if (stage) lookPoint = stage->ReturnLookTG();
    if (character) character->OnTryRunToTG(false);
  } else if (eye) {
    lookPoint.y = eye->position().y;
  }
  if (eye && character) {
    // In camera space a point straight ahead has x and y of 0, so the offsets act as the steering
    // error: 0.5 to the side gives an input of 1.5, which fades as the view lines up.
    const Vec3 local = eye->InverseTransformPoint(lookPoint);
    // A menu that slows or pauses the game must not let the view drift.
    if (Time::timeScale() == 1.0f)
      character->OnLookToTG(Vec3(local.x * kSteerGain, local.y * kSteerGain, 0));
    else
      character->OnLookToTG(Vec3(0, 0, 0));
  }
  // Starts the stage within the last 2 units, while the player is still walking. The call is
  // repeated on each such frame, not made just once.
  if (remaining < kStartStageDistance && stage) stage->StartStage();
}

void CharacterControl::ReturnRoLimit(const Vec3& leftLimit, const Vec3& rightLimit) {
  LeftRotationLimit = leftLimit;
  RightRotationLimit = rightLimit;
}

// ---- followers ----

void CharacterControl::AddFollower(GameObject* follower) {
  if (!follower) return;
  Followers.push_back(Handle<GameObject>(follower));
  if (auto* behavior = follower->GetComponent<FollowerBehavior>()) behavior->SetUp();
}

void CharacterControl::StartFollowerAttack() {
  // A destroyed follower leaves an empty handle in the list, so each entry is tested before use.
  for (const auto& follower : Followers)
    if (follower)
      if (auto* behavior = follower->GetComponent<FollowerBehavior>()) behavior->StartAttack();
}

void CharacterControl::StopFollowerAttack() {
  for (const auto& follower : Followers)
    if (follower)
      if (auto* behavior = follower->GetComponent<FollowerBehavior>()) behavior->StopAttack();
}

void CharacterControl::MoveFollowerToPos(const Vec3& pos) {
  for (const auto& follower : Followers)
    if (follower)
      if (auto* behavior = follower->GetComponent<FollowerBehavior>()) behavior->MoveToPosition(pos);
}

Vec3 CharacterControl::GetPetPos() {
  if (const PathAgent* agent = CharacterTarget.Get()) PetPos = agent->transform().TransformPoint(Vec3(-2, 0, 3));
  return PetPos;
}

const std::vector<Handle<GameObject>>* CharacterControl::GetEnemies() const {
  // Gives the address of the stage's list, not a copy; null means no stage is targeted.
  const SingleStageManager* stage = TargetStage();
  return stage ? &stage->GetEnemiesList() : nullptr;
}

}  // namespace horde
