#pragma once
// The kit's animation names: the arms' and guns' parameters and states, hashed when the game is
// built, and the layer names. Per-frame sets use the hashes only.
#include "platform/animation/animator_hash.h"

namespace horde {

struct AHashes {
  // Bools of the arms.
  static constexpr int Aim = "Aim"_ah;
  static constexpr int Running = "Running"_ah;
  static constexpr int Crouching = "Crouching"_ah;
  static constexpr int Reloading = "Reloading"_ah;
  static constexpr int Holstered = "Holstered"_ah;
  static constexpr int IsInspecting = "IsInspecting"_ah;
  static constexpr int BoltAction = "Bolt Action"_ah;
  // Floats of the arms.
  static constexpr int Aiming = "Aiming"_ah;
  static constexpr int Movement = "Movement"_ah;
  static constexpr int LeaningForward = "Leaning Forward"_ah;
  static constexpr int AimingSpeedMultiplier = "Aiming Speed Multiplier"_ah;
  static constexpr int Turning = "Turning"_ah;
  static constexpr int Horizontal = "Horizontal"_ah;
  static constexpr int Vertical = "Vertical"_ah;
  static constexpr int PlayRateLocomotion = "Play Rate Locomotion"_ah;
  static constexpr int PlayRateLocomotionForward = "Play Rate Locomotion Forward"_ah;
  static constexpr int PlayRateLocomotionSideways = "Play Rate Locomotion Sideways"_ah;
  static constexpr int PlayRateLocomotionBackwards = "Play Rate Locomotion Backwards"_ah;
  // Read by the procedural motions.
  static constexpr int Leaning = "Leaning"_ah;
  static constexpr int LeaningInput = "Leaning Input"_ah;
  static constexpr int Stop = "Stop"_ah;
  static constexpr int Inspecting = "Inspecting"_ah;
  static constexpr int Meleeing = "Meleeing"_ah;
  static constexpr int Grenading = "Grenading"_ah;
  static constexpr int Holstering = "Holstering"_ah;
  static constexpr int Lowered = "Lowered"_ah;
  static constexpr int AlphaActionOffset = "Alpha Action Offset"_ah;
  static constexpr int AlphaIKHandLeft = "Alpha IK Hand Left"_ah;
  static constexpr int AlphaIKHandRight = "Alpha IK Hand Right"_ah;
  // States started by name, on the arms and on the gun.
  static constexpr int Fire = "Fire"_ah;
  static constexpr int FireEmpty = "Fire Empty"_ah;
  static constexpr int Reload = "Reload"_ah;
  static constexpr int ReloadEmpty = "Reload Empty"_ah;
  static constexpr int ReloadOpen = "Reload Open"_ah;
  static constexpr int Inspect = "Inspect"_ah;
  static constexpr int Unholster = "Unholster"_ah;
  static constexpr int GrenadeThrow = "Grenade Throw"_ah;
  static constexpr int KnifeAttack = "Knife Attack"_ah;
  // The gun's own controller.
  static constexpr int SlideBack = "Slide Back"_ah;
  static constexpr int ReplaceMuzzle = "ReplaceMuzzle"_ah;
  static constexpr int ReplaceScope = "ReplaceScope"_ah;
  static constexpr int ReplaceGrip = "ReplaceGrip"_ah;
  static constexpr int ReplaceMagazine = "ReplaceMagazine"_ah;

  static constexpr const char* kLayerOverlay = "Layer Overlay";
  static constexpr const char* kLayerHolster = "Layer Holster";
  static constexpr const char* kLayerActions = "Layer Actions";
  static constexpr const char* kLayerActionsArmLeft = "Layer Actions Arm Left";
  static constexpr const char* kLayerActionsArmRight = "Layer Actions Arm Right";
};

}  // namespace horde
