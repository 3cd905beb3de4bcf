#pragma once
// The kit's shared table of animation names: the arms' and guns' parameters and states, hashed once
// per run by the animator's hash, and the layer names. Per-frame sets use the hashes only.
namespace horde {

struct AHashes {
  // Bools of the arms.
  int Aim = 0, Running = 0, Crouching = 0, Reloading = 0, Holstered = 0, IsInspecting = 0, BoltAction = 0;
  // Floats of the arms.
  int Aiming = 0, Movement = 0, LeaningForward = 0, AimingSpeedMultiplier = 0, Turning = 0, Horizontal = 0,
      Vertical = 0, PlayRateLocomotion = 0, PlayRateLocomotionForward = 0, PlayRateLocomotionSideways = 0,
      PlayRateLocomotionBackwards = 0;
  // Read by the procedural motions.
  int Leaning = 0, LeaningInput = 0, Stop = 0, Inspecting = 0, Meleeing = 0, Grenading = 0, Holstering = 0, Lowered = 0,
      AlphaActionOffset = 0, AlphaIKHandLeft = 0, AlphaIKHandRight = 0;
  // States started by name, on the arms and on the gun.
  int Fire = 0, FireEmpty = 0, Reload = 0, ReloadEmpty = 0, ReloadOpen = 0, Inspect = 0, Unholster = 0,
      GrenadeThrow = 0, KnifeAttack = 0;
  // The gun's own controller.
  int SlideBack = 0, ReplaceMuzzle = 0, ReplaceScope = 0, ReplaceGrip = 0, ReplaceMagazine = 0;

  static constexpr const char* kLayerOverlay = "Layer Overlay";
  static constexpr const char* kLayerHolster = "Layer Holster";
  static constexpr const char* kLayerActions = "Layer Actions";
  static constexpr const char* kLayerActionsArmLeft = "Layer Actions Arm Left";
  static constexpr const char* kLayerActionsArmRight = "Layer Actions Arm Right";

  // Built on first use (after the animator's hash is usable), then shared.
  static const AHashes& Get();

  struct Entry {
    const char* name;
    int AHashes::*hash;
  };
  // Every hashed name with its slot, so that the table is filled by one loop.
  static const Entry kEntries[];
  static const int kEntryCount;
};

}  // namespace horde
