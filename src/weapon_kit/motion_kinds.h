#pragma once
// The seven procedural motions. Each Tick sets the targets of its location and rotation springs
// from the character's state and the data in use; the data's springs then ease the rig there.
#include "weapon_kit/motion.h"
#include "weapon_kit/motion_data.h"

namespace horde {

class Animator;
class CharacterBehaviour;
class FeelManager;
class InventoryBehaviour;
class ItemAnimationDataBehaviour;
class LowerWeaponBehaviour;
class MovementBehaviour;

// Follows the look and movement input through the stance's sway curves.
class SwayMotion : public Motion {
  HORDE_COMPONENT(SwayMotion, Motion)
 public:
  Handle<FeelManager> feelManager;
  Handle<Animator> characterAnimator;
  Handle<InventoryBehaviour> inventoryBehaviour;
  Handle<CharacterBehaviour> characterBehaviour;
  MotionType motionType = MotionType::Item;
  const SwayData* swayInUse = nullptr;

  void Tick() override;

 protected:
  const SpringSettings* LocationSpringSettings() const override;
  const SpringSettings* RotationSpringSettings() const override;
};

// Kicks the rig by the recoil curves read at the shot count of the current burst.
class RecoilMotion : public Motion {
  HORDE_COMPONENT(RecoilMotion, Motion)
 public:
  Handle<InventoryBehaviour> inventoryBehaviour;
  Handle<CharacterBehaviour> characterBehaviour;
  MotionType motionType = MotionType::Item;
  const ACurves* curvesInUse = nullptr;

  void Tick() override;

 protected:
  const SpringSettings* LocationSpringSettings() const override;
  const SpringSettings* RotationSpringSettings() const override;
};

// Holds the rig at the stance's offset (standing, aiming, running, crouching) plus the action offset.
class OffsetMotion : public Motion {
  HORDE_COMPONENT(OffsetMotion, Motion)
 public:
  Handle<FeelManager> feelManager;
  Handle<Animator> characterAnimator;
  Handle<CharacterBehaviour> characterBehaviour;
  Handle<InventoryBehaviour> inventoryBehaviour;
  MotionType motionType = MotionType::Item;
  const FeelState* stateInUse = nullptr;

  void Tick() override;

 protected:
  const SpringSettings* LocationSpringSettings() const override;
  const SpringSettings* RotationSpringSettings() const override;
};

// Tilts the rig by the gun's leaning curves at the controller's "Leaning Input".
class LeaningMotion : public Motion {
  HORDE_COMPONENT(LeaningMotion, Motion)
 public:
  Handle<InventoryBehaviour> inventoryBehaviour;
  Handle<CharacterBehaviour> characterBehaviour;
  Handle<Animator> characterAnimator;
  MotionType motionType = MotionType::Item;
  const ACurves* curvesInUse = nullptr;

  void Tick() override;

 protected:
  const SpringSettings* LocationSpringSettings() const override;
  const SpringSettings* RotationSpringSettings() const override;
};

// Moves the gun to its lowered pose while the weapon is lowered.
class LoweredMotion : public Motion {
  HORDE_COMPONENT(LoweredMotion, Motion)
 public:
  Handle<LowerWeaponBehaviour> lowerWeaponBehaviour;
  Handle<CharacterBehaviour> characterBehaviour;
  Handle<InventoryBehaviour> inventoryBehaviour;
  const LowerData* lowerInUse = nullptr;

  void Tick() override;

 protected:
  const SpringSettings* LocationSpringSettings() const override;
  const SpringSettings* RotationSpringSettings() const override;
};

// Plays the jumping curves from take-off, then the falling curves, while off the ground.
class JumpMotion : public Motion {
  HORDE_COMPONENT(JumpMotion, Motion)
 public:
  Handle<FeelManager> feelManager;
  Handle<MovementBehaviour> movementBehaviour;
  Handle<Animator> characterAnimator;
  MotionType motionType = MotionType::Item;
  const ACurves* curvesInUse = nullptr;

  void Tick() override;

 protected:
  const SpringSettings* LocationSpringSettings() const override;
  const SpringSettings* RotationSpringSettings() const override;
};

// Plays the landing curves from the moment the character touches the ground.
class LandMotion : public Motion {
  HORDE_COMPONENT(LandMotion, Motion)
 public:
  Handle<FeelManager> feelManager;
  Handle<MovementBehaviour> movementBehaviour;
  Handle<Animator> characterAnimator;
  MotionType motionType = MotionType::Item;
  const ACurves* curvesInUse = nullptr;
  float landingTime = 0;

  void Tick() override;

 protected:
  const SpringSettings* LocationSpringSettings() const override;
  const SpringSettings* RotationSpringSettings() const override;
};

// The equipped gun's animation data, or null.
const ItemAnimationDataBehaviour* EquippedItemData(const InventoryBehaviour& inventory);

}  // namespace horde
