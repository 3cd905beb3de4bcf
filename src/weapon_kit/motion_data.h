#pragma once
// The designer's data behind the procedural motions: curve sets with their springs, the feel of
// each stance (offsets, sway, jump and landing curves) per rig, and the per-gun recoil, leaning
// and lowering data. All are assets loaded from scene data and referenced by id.
#include "platform/core/type_info.h"
#include "platform/math/math.h"
#include "weapon_kit/motion_curve.h"
#include "weapon_kit/motion_spring.h"

namespace horde {

class Animator;

// Which rig a motion moves: the view camera's or the held gun's.
enum class MotionType { Camera = 0, Item = 1 };
// How an applier writes the sum of its motions: replacing the rig's local pose, or on top of it
// (for a rig part that an animator poses every frame).
enum class ApplyMode { Override = 0, Add = 1 };

// Location and rotation curves, each with a multiplier and the spring that follows them.
class ACurves : public Asset {
  HORDE_ASSET(ACurves)
 public:
  float locationMultiplier = 1.0f;
  SpringSettings locationSpring;
  MotionCurves locationCurves;
  float rotationMultiplier = 1.0f;
  SpringSettings rotationSpring;
  MotionCurves rotationCurves;

  Vec3 EvaluateLocation(float t) const { return EvaluateCurves(locationCurves, t); }
  Vec3 EvaluateRotation(float t) const { return EvaluateCurves(rotationCurves, t); }
};

struct SwayDirection {
  HORDE_STRUCT(SwayDirection)
 public:
  float locationMultiplier = 1.0f;
  MotionCurves locationCurves;
  float rotationMultiplier = 1.0f;
  MotionCurves rotationCurves;
};

struct SwayType {
  HORDE_STRUCT(SwayType)
 public:
  SwayDirection horizontal;
  SwayDirection vertical;
};

class SwayData : public Asset {
  HORDE_ASSET(SwayData)
 public:
  SwayType look;
  SwayType movement;
  SpringSettings springSettings;
};

struct FeelStateOffset {
  HORDE_STRUCT(FeelStateOffset)
 public:
  Vec3 offsetLocation{0, 0, 0};
  SpringSettings springSettingsLocation;
  Vec3 offsetRotation{0, 0, 0};
  SpringSettings springSettingsRotation;
};

struct FeelState {
  HORDE_STRUCT(FeelState)
 public:
  FeelStateOffset offset;
  AssetRef<SwayData> swayData;
  AssetRef<ACurves> jumpingCurves;
  AssetRef<ACurves> fallingCurves;
  AssetRef<ACurves> landingCurves;
};

struct Feel {
  HORDE_STRUCT(Feel)
 public:
  FeelState standing;
  FeelState crouching;
  FeelState aiming;
  FeelState running;

  // The stance the arms' controller shows: running, else aiming, else crouching, else standing.
  const FeelState& GetState(const Animator& characterAnimator) const;
};

class FeelPreset : public Asset {
  HORDE_ASSET(FeelPreset)
 public:
  Feel cameraFeel;
  Feel itemFeel;

  // Null (with an error) for a value that is not a motion type.
  const Feel* GetFeel(MotionType type) const;
};

struct ItemOffsets {
  HORDE_STRUCT(ItemOffsets)
 public:
  Vec3 standingLocation{0, 0, 0};
  Vec3 standingRotation{0, 0, 0};
  Vec3 aimingLocation{0, 0, 0};
  Vec3 aimingRotation{0, 0, 0};
  Vec3 runningLocation{0, 0, 0};
  Vec3 runningRotation{0, 0, 0};
  Vec3 crouchingLocation{0, 0, 0};
  Vec3 crouchingRotation{0, 0, 0};
  Vec3 actionLocation{0, 0, 0};
  Vec3 actionRotation{0, 0, 0};
};

class LowerData : public Asset {
  HORDE_ASSET(LowerData)
 public:
  SpringSettings interpolation;
  Vec3 locationOffset{0, 0, 0};
  Vec3 rotationOffset{0, 0, 0};
};

class LeaningData : public Asset {
  HORDE_ASSET(LeaningData)
 public:
  AssetRef<ACurves> itemAiming;
  AssetRef<ACurves> itemStanding;
  AssetRef<ACurves> cameraAiming;
  AssetRef<ACurves> cameraStanding;
};

// Recoil curves are read at the shot count of the burst, not at a time.
class RecoilData : public Asset {
  HORDE_ASSET(RecoilData)
 public:
  float standingStateMultiplier = 1.0f;
  AssetRef<ACurves> standingState;
  float aimingStateMultiplier = 1.0f;
  AssetRef<ACurves> aimingState;
};

}  // namespace horde

HORDE_ENUM(horde::MotionType, {{"Camera", 0}, {"Item", 1}})
HORDE_ENUM(horde::ApplyMode, {{"Override", 0}, {"Add", 1}})
