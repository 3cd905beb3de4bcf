/*
 * Binds the motion data to named fields and picks the part of it that applies at the moment. A
 * FeelPreset holds one Feel per rig, a Feel holds one FeelState per stance, and a FeelState points
 * to the sway and curve assets. A motion therefore goes from GetFeel to GetState and reads its
 * curves and springs from the result. Recoil, leaning and lowering data stand apart, since they
 * belong to a gun.
 */
#include "weapon_kit/motion_data.h"

#include <string>

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "weapon_kit/ahashes.h"

namespace horde {

// Location and rotation have separate springs, so one can settle faster than the other.
HORDE_DEFINE_STRUCT(ACurves)
void ACurves::Describe(TypeBuilder<ACurves>& b) {
  b.Field("locationMultiplier", &ACurves::locationMultiplier)
      .Field("locationSpring", &ACurves::locationSpring)
      .Field("locationCurves", &ACurves::locationCurves)
      .Field("rotationMultiplier", &ACurves::rotationMultiplier)
      .Field("rotationSpring", &ACurves::rotationSpring)
      .Field("rotationCurves", &ACurves::rotationCurves);
}

// Carries no spring of its own, unlike ACurves; the spring sits once in SwayData.
HORDE_DEFINE_STRUCT(SwayDirection)
void SwayDirection::Describe(TypeBuilder<SwayDirection>& b) {
  b.Field("locationMultiplier", &SwayDirection::locationMultiplier)
      .Field("locationCurves", &SwayDirection::locationCurves)
      .Field("rotationMultiplier", &SwayDirection::rotationMultiplier)
      .Field("rotationCurves", &SwayDirection::rotationCurves);
}

HORDE_DEFINE_STRUCT(SwayType)
void SwayType::Describe(TypeBuilder<SwayType>& b) {
  b.Field("horizontal", &SwayType::horizontal).Field("vertical", &SwayType::vertical);
}

// One spring setting serves both look and movement sway.
HORDE_DEFINE_STRUCT(SwayData)
void SwayData::Describe(TypeBuilder<SwayData>& b) {
  b.Field("look", &SwayData::look)
      .Field("movement", &SwayData::movement)
      .Field("springSettings", &SwayData::springSettings);
}

HORDE_DEFINE_STRUCT(FeelStateOffset)
void FeelStateOffset::Describe(TypeBuilder<FeelStateOffset>& b) {
  b.Field("offsetLocation", &FeelStateOffset::offsetLocation)
      .Field("springSettingsLocation", &FeelStateOffset::springSettingsLocation)
      .Field("offsetRotation", &FeelStateOffset::offsetRotation)
      .Field("springSettingsRotation", &FeelStateOffset::springSettingsRotation);
}

// The offset is stored in place, but sway and curves are asset references, so several stances can
// point to the same asset and an edit to it then reaches them all.
HORDE_DEFINE_STRUCT(FeelState)
void FeelState::Describe(TypeBuilder<FeelState>& b) {
  b.Field("offset", &FeelState::offset)
      .Field("swayData", &FeelState::swayData)
      .Field("jumpingCurves", &FeelState::jumpingCurves)
      .Field("fallingCurves", &FeelState::fallingCurves)
      .Field("landingCurves", &FeelState::landingCurves);
}

HORDE_DEFINE_STRUCT(Feel)
void Feel::Describe(TypeBuilder<Feel>& b) {
  b.Field("standing", &Feel::standing)
      .Field("crouching", &Feel::crouching)
      .Field("aiming", &Feel::aiming)
      .Field("running", &Feel::running);
}

// The order of the tests is the priority, as several flags can be set at once: Running and Aim
// together give the running state. The reference points into this Feel, so it must not outlive the
// preset that holds it.
const FeelState& Feel::GetState(const Animator& characterAnimator) const {
  constexpr AHashes h{};
  if (characterAnimator.GetBool(h.Running)) return running;
  if (characterAnimator.GetBool(h.Aim)) return aiming;
  if (characterAnimator.GetBool(h.Crouching)) return crouching;
  return standing;
}

HORDE_DEFINE_STRUCT(FeelPreset)
void FeelPreset::Describe(TypeBuilder<FeelPreset>& b) {
  b.Field("cameraFeel", &FeelPreset::cameraFeel).Field("itemFeel", &FeelPreset::itemFeel);
}

// The pointer leads into this preset and is valid only as long as the preset is.
const Feel* FeelPreset::GetFeel(MotionType type) const {
  switch (type) {
    case MotionType::Camera:
      return &cameraFeel;
    case MotionType::Item:
      return &itemFeel;
  }
  // Reached only when a number outside the enum was cast to MotionType, for example 2. Callers
  // must be ready for the null.
  Log::Error("FeelPreset: " + std::to_string(static_cast<int>(type)) + " is not a motion type");
  return nullptr;
}

// Location and rotation pairs for four stances, plus an action pair that OffsetMotion adds to the
// stance's own. All start at zero, so a pair left out of the data moves nothing.
HORDE_DEFINE_STRUCT(ItemOffsets)
void ItemOffsets::Describe(TypeBuilder<ItemOffsets>& b) {
  b.Field("standingLocation", &ItemOffsets::standingLocation)
      .Field("standingRotation", &ItemOffsets::standingRotation)
      .Field("aimingLocation", &ItemOffsets::aimingLocation)
      .Field("aimingRotation", &ItemOffsets::aimingRotation)
      .Field("runningLocation", &ItemOffsets::runningLocation)
      .Field("runningRotation", &ItemOffsets::runningRotation)
      .Field("crouchingLocation", &ItemOffsets::crouchingLocation)
      .Field("crouchingRotation", &ItemOffsets::crouchingRotation)
      .Field("actionLocation", &ItemOffsets::actionLocation)
      .Field("actionRotation", &ItemOffsets::actionRotation);
}

// A single spring setting covers both offsets, so location and rotation ease with the same
// stiffness.
HORDE_DEFINE_STRUCT(LowerData)
void LowerData::Describe(TypeBuilder<LowerData>& b) {
  b.Field("interpolation", &LowerData::interpolation)
      .Field("locationOffset", &LowerData::locationOffset)
      .Field("rotationOffset", &LowerData::rotationOffset);
}

// Split by rig and by aiming or standing only; running and crouching have no leaning curves of
// their own.
HORDE_DEFINE_STRUCT(LeaningData)
void LeaningData::Describe(TypeBuilder<LeaningData>& b) {
  b.Field("itemAiming", &LeaningData::itemAiming)
      .Field("itemStanding", &LeaningData::itemStanding)
      .Field("cameraAiming", &LeaningData::cameraAiming)
      .Field("cameraStanding", &LeaningData::cameraStanding);
}

// The multipliers sit beside the curve references, not inside the shared assets, so two guns can
// use the same curves at different strengths.
HORDE_DEFINE_STRUCT(RecoilData)
void RecoilData::Describe(TypeBuilder<RecoilData>& b) {
  b.Field("standingStateMultiplier", &RecoilData::standingStateMultiplier)
      .Field("standingState", &RecoilData::standingState)
      .Field("aimingStateMultiplier", &RecoilData::aimingStateMultiplier)
      .Field("aimingState", &RecoilData::aimingState);
}

}  // namespace horde
