// The motions that follow the character and its gun: sway, recoil, stance offset, leaning, lowering.
#include "feedback/view_comfort.h"
#include "platform/animation/animator.h"
#include "weapon_kit/ahashes.h"
#include "weapon_kit/attachment_behaviours.h"
#include "weapon_kit/character_behaviour.h"
#include "weapon_kit/inventory_behaviour.h"
#include "weapon_kit/motion_feel.h"
#include "weapon_kit/motion_kinds.h"
#include "weapon_kit/movement_behaviour.h"
#include "weapon_kit/weapon_attachment_manager_behaviour.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

namespace {

// Shorter vectors pass unchanged, which keeps a partial input partial, and a zero vector is never
// divided. An input of (3, 4) has length 5 and becomes (0.6, 0.8).
Vec2 ClampLength1(Vec2 v) {
  const float len = glm::length(v);
  return len > 1.0f ? v / len : v;
}

// Any missing link, be it the weapon, its attachment manager or the scope, ends in null, so
// callers need a single test.
ScopeBehaviour* EquippedScope(const InventoryBehaviour& inventory) {
  WeaponBehaviour* weapon = inventory.GetEquipped();
  WeaponAttachmentManagerBehaviour* manager = weapon ? weapon->GetAttachmentManager() : nullptr;
  return manager ? manager->GetEquippedScope() : nullptr;
}

// Null curves give null settings, which is what recoil and leaning answer while they have no
// curves in use.
const SpringSettings* LocationSpringOf(const ACurves* c) {
  return c ? &c->locationSpring : nullptr;
}
const SpringSettings* RotationSpringOf(const ACurves* c) {
  return c ? &c->rotationSpring : nullptr;
}

}  // namespace

// Looks on the equipped weapon's own object, so the data changes with the gun. It is null with
// nothing equipped or when the weapon has no such component; the recoil, offset, leaning and
// lowered motions rely on it and skip their tick without the data they need.
const ItemAnimationDataBehaviour* EquippedItemData(const InventoryBehaviour& inventory) {
  WeaponBehaviour* weapon = inventory.GetEquipped();
  return weapon ? weapon->GetComponent<ItemAnimationDataBehaviour>() : nullptr;
}

// ---- sway ----

HORDE_DEFINE_COMPONENT(SwayMotion)
void SwayMotion::Describe(TypeBuilder<SwayMotion>& b) {
  b.Field("feelManager", &SwayMotion::feelManager)
      .Field("characterAnimator", &SwayMotion::characterAnimator)
      .Field("inventoryBehaviour", &SwayMotion::inventoryBehaviour)
      .Field("characterBehaviour", &SwayMotion::characterBehaviour)
      .Field("motionType", &SwayMotion::motionType);
}

// Look and movement input are each limited to length 1 and then used as positions on the sway
// curves, not as factors. The sway data comes from the feel state that matches the animator, so it
// can change from frame to frame.
void SwayMotion::Tick() {
  if (MissingReferences(!feelManager || !characterAnimator || !inventoryBehaviour || !characterBehaviour)) return;
  const Vec2 look = ClampLength1(characterBehaviour->GetInputLook());
  const Vec2 move = ClampLength1(characterBehaviour->GetInputMovement());
  const FeelPreset* preset = feelManager->preset.Get();
  const Feel* feel = preset ? preset->GetFeel(motionType) : nullptr;
  if (!feel) return;
  const SwayData* sway = feel->GetState(*characterAnimator).swayData.Get();
  // Stored before the null test, so a state without sway data also clears the spring settings
  // answered below. The targets themselves stay as they were.
  swayInUse = sway;
  if (!sway) return;
  const ScopeBehaviour* scope = EquippedScope(*inventoryBehaviour);
  // The scope can strengthen or weaken the sway as a whole; without one the factor of 1 leaves the
  // sum unchanged.
  const float scale = scope ? scope->GetSwayMultiplier() : 1.0f;
  // One sum serves both location and rotation; the two selectors pick the curves and the
  // multiplier that belong together. Each of the four terms is curve value times its own
  // multiplier, and the scope's factor applies to the total. With a look input clamped to (0.6,
  // 0.8), the horizontal look curves are read at 0.6 and the vertical ones at 0.8.
  auto sum = [&](auto curvesOf, auto multiplierOf) {
    return (EvaluateCurves(curvesOf(sway->look.horizontal), look.x) * multiplierOf(sway->look.horizontal) +
            EvaluateCurves(curvesOf(sway->movement.horizontal), move.x) * multiplierOf(sway->movement.horizontal) +
            EvaluateCurves(curvesOf(sway->look.vertical), look.y) * multiplierOf(sway->look.vertical) +
            EvaluateCurves(curvesOf(sway->movement.vertical), move.y) * multiplierOf(sway->movement.vertical)) *
           scale;
  };
  springLocation.end = sum([](const SwayDirection& d) -> const MotionCurves& { return d.locationCurves; },
                           [](const SwayDirection& d) { return d.locationMultiplier; });
  springRotation.end = sum([](const SwayDirection& d) -> const MotionCurves& { return d.rotationCurves; },
                           [](const SwayDirection& d) { return d.rotationMultiplier; });
}

const SpringSettings* SwayMotion::LocationSpringSettings() const {
  return swayInUse ? &swayInUse->springSettings : nullptr;
}
// Sway data holds one set of spring settings, so rotation answers the same one as location.
const SpringSettings* SwayMotion::RotationSpringSettings() const {
  return LocationSpringSettings();
}

// ---- recoil ----

HORDE_DEFINE_COMPONENT(RecoilMotion)
void RecoilMotion::Describe(TypeBuilder<RecoilMotion>& b) {
  b.Field("inventoryBehaviour", &RecoilMotion::inventoryBehaviour)
      .Field("characterBehaviour", &RecoilMotion::characterBehaviour)
      .Field("motionType", &RecoilMotion::motionType);
}

// The curves are read by the number of shots fired, not by time: after the third shot they are
// read at 3, and once the count is back at 0 the targets return to the curves' value at 0. The
// springs smooth the jumps between these steps.
void RecoilMotion::Tick() {
  if (MissingReferences(!inventoryBehaviour || !characterBehaviour)) return;
  const ItemAnimationDataBehaviour* itemData = EquippedItemData(*inventoryBehaviour);
  const RecoilData* data = itemData ? itemData->GetRecoilData(motionType) : nullptr;
  // Without recoil data the targets and the curves in use stay from the last frame. This differs
  // from data that merely has no curves for the current stance, which sends the springs back to
  // zero below.
  if (!data) return;
  const float shots = static_cast<float>(characterBehaviour->GetShotsFired());
  const bool aiming = characterBehaviour->IsAiming();
  // The curves and the multiplier are chosen by the same aiming flag and must stay paired, as each
  // stance has its own strength.
  const ACurves* curves = aiming ? data->aimingState.Get() : data->standingState.Get();
  const float multiplier = aiming ? data->aimingStateMultiplier : data->standingStateMultiplier;
  curvesInUse = curves;
  if (!curves) {
    springLocation.end = springRotation.end = Vec3(0, 0, 0);
    return;
  }
  // The camera's kick is what a player who reduces the view's shake asks to be spared.
  const float comfort = motionType == MotionType::Camera ? ViewComfort::ShakeScale() : 1.0f;
  // The stance's multiplier and the curves' own multiplier both apply. A curve value of 2 with
  // multipliers 0.5 and 3 gives 3, and a comfort scale of 0.5 brings a camera motion down to 1.5;
  // other motion types keep the 3.
  springLocation.end = curves->EvaluateLocation(shots) * multiplier * curves->locationMultiplier * comfort;
  springRotation.end = curves->EvaluateRotation(shots) * multiplier * curves->rotationMultiplier * comfort;
}

const SpringSettings* RecoilMotion::LocationSpringSettings() const {
  return LocationSpringOf(curvesInUse);
}
const SpringSettings* RecoilMotion::RotationSpringSettings() const {
  return RotationSpringOf(curvesInUse);
}

// ---- stance offset ----

HORDE_DEFINE_COMPONENT(OffsetMotion)
void OffsetMotion::Describe(TypeBuilder<OffsetMotion>& b) {
  b.Field("feelManager", &OffsetMotion::feelManager)
      .Field("characterAnimator", &OffsetMotion::characterAnimator)
      .Field("characterBehaviour", &OffsetMotion::characterBehaviour)
      .Field("inventoryBehaviour", &OffsetMotion::inventoryBehaviour)
      .Field("motionType", &OffsetMotion::motionType);
}

// Adds up the offsets of the feel's stance, the item's stance and, while aiming, the scope, then
// blends in the item's action offset. The stance is read from the animator's flags, not from the
// character.
void OffsetMotion::Tick() {
  if (MissingReferences(!feelManager || !characterAnimator || !characterBehaviour || !inventoryBehaviour)) return;
  const FeelPreset* preset = feelManager->preset.Get();
  const Feel* feel = preset ? preset->GetFeel(motionType) : nullptr;
  const ItemAnimationDataBehaviour* itemData = EquippedItemData(*inventoryBehaviour);
  const ScopeBehaviour* scope = EquippedScope(*inventoryBehaviour);
  const ItemOffsets* offsets = itemData ? itemData->GetItemOffsets() : nullptr;
  // All three are required in every stance, although the scope's offsets are read only while
  // aiming. If one is missing, the targets and the state in use stay from the last frame.
  if (!feel || !scope || !offsets) return;
  constexpr AHashes h{};
  const Animator& animator = *characterAnimator;
  const FeelState* state = &feel->standing;
  Vec3 location = offsets->standingLocation;
  Vec3 rotation = offsets->standingRotation;
  // The order of the tests is the priority when several flags are set: running beats aiming, and
  // aiming beats crouching. Standing is what remains when none is set. State, location and
  // rotation must change together, or the feel's offset would be mixed with another stance's item
  // offset.
  if (animator.GetBool(h.Running)) {
    state = &feel->running;
    location = offsets->runningLocation;
    rotation = offsets->runningRotation;
  } else if (animator.GetBool(h.Aim)) {
    state = &feel->aiming;
    // The scope's aiming offset is added to the item's, so each sight can shift the aimed pose
    // without changing the gun's data.
    location = offsets->aimingLocation + scope->GetOffsetAimingLocation();
    rotation = offsets->aimingRotation + scope->GetOffsetAimingRotation();
  } else if (animator.GetBool(h.Crouching)) {
    state = &feel->crouching;
    location = offsets->crouchingLocation;
    rotation = offsets->crouchingRotation;
  }
  stateInUse = state;
  // Weights the action offset on top of the stance: 0 adds nothing, 0.5 adds half of it, 1 adds it
  // whole.
  const float action = animator.GetFloat(h.AlphaActionOffset);
  springLocation.end = state->offset.offsetLocation + location + action * offsets->actionLocation;
  springRotation.end = rotation + action * offsets->actionRotation + state->offset.offsetRotation;
}

const SpringSettings* OffsetMotion::LocationSpringSettings() const {
  return stateInUse ? &stateInUse->offset.springSettingsLocation : nullptr;
}
const SpringSettings* OffsetMotion::RotationSpringSettings() const {
  return stateInUse ? &stateInUse->offset.springSettingsRotation : nullptr;
}

// ---- leaning ----

HORDE_DEFINE_COMPONENT(LeaningMotion)
void LeaningMotion::Describe(TypeBuilder<LeaningMotion>& b) {
  b.Field("inventoryBehaviour", &LeaningMotion::inventoryBehaviour)
      .Field("characterBehaviour", &LeaningMotion::characterBehaviour)
      .Field("characterAnimator", &LeaningMotion::characterAnimator)
      .Field("motionType", &LeaningMotion::motionType);
}

// The same component type serves the item and the camera; motionType decides which pair of curves
// it follows, and the aiming flag picks one of the pair.
void LeaningMotion::Tick() {
  if (MissingReferences(!inventoryBehaviour || !characterBehaviour || !characterAnimator)) return;
  const ItemAnimationDataBehaviour* itemData = EquippedItemData(*inventoryBehaviour);
  const LeaningData* data = itemData ? itemData->GetLeaningData() : nullptr;
  if (!data) return;
  const bool aiming = characterBehaviour->IsAiming();
  // Only Item selects the item curves; every other motion type falls to the camera's.
  const ACurves* curves = motionType == MotionType::Item ? (aiming ? data->itemAiming : data->itemStanding).Get()
                                                         : (aiming ? data->cameraAiming : data->cameraStanding).Get();
  curvesInUse = curves;
  if (!curves) {
    springLocation.end = springRotation.end = Vec3(0, 0, 0);
    return;
  }
  // The animator's leaning value is the position on the curves, so the lean follows that parameter
  // and not elapsed time.
  const float t = characterAnimator->GetFloat(AHashes::LeaningInput);
  springLocation.end = curves->EvaluateLocation(t) * curves->locationMultiplier;
  springRotation.end = curves->EvaluateRotation(t) * curves->rotationMultiplier;
}

const SpringSettings* LeaningMotion::LocationSpringSettings() const {
  return LocationSpringOf(curvesInUse);
}
const SpringSettings* LeaningMotion::RotationSpringSettings() const {
  return RotationSpringOf(curvesInUse);
}

// ---- lowered ----

HORDE_DEFINE_COMPONENT(LoweredMotion)
void LoweredMotion::Describe(TypeBuilder<LoweredMotion>& b) {
  b.Field("lowerWeaponBehaviour", &LoweredMotion::lowerWeaponBehaviour)
      .Field("characterBehaviour", &LoweredMotion::characterBehaviour)
      .Field("inventoryBehaviour", &LoweredMotion::inventoryBehaviour);
}

// The target switches in one step between the data's offset and zero; the spring alone makes the
// gun travel between the two.
void LoweredMotion::Tick() {
  if (MissingReferences(!lowerWeaponBehaviour || !characterBehaviour || !inventoryBehaviour)) return;
  const ItemAnimationDataBehaviour* itemData = EquippedItemData(*inventoryBehaviour);
  const LowerData* data = itemData ? itemData->GetLowerData() : nullptr;
  if (!data) return;
  // Kept whether the gun is lowered or raised, so the way back up uses the same spring settings as
  // the way down.
  lowerInUse = data;
  const bool lowered = lowerWeaponBehaviour->IsLowered();
  springLocation.end = lowered ? data->locationOffset : Vec3(0, 0, 0);
  springRotation.end = lowered ? data->rotationOffset : Vec3(0, 0, 0);
}

const SpringSettings* LoweredMotion::LocationSpringSettings() const {
  return lowerInUse ? &lowerInUse->interpolation : nullptr;
}
const SpringSettings* LoweredMotion::RotationSpringSettings() const {
  return LocationSpringSettings();
}

}  // namespace horde
