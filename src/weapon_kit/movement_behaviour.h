#pragma once
// The character's abstract movement companion (on the same object) and weapon-lowering part. The
// companion never moves the character: it reports crouching, grounding and jumps, and the
// play-rate multipliers of sideways and backwards locomotion.
#include "platform/core/component.h"

namespace horde {

class MovementBehaviour : public Component {
  HORDE_COMPONENT(MovementBehaviour, Component)
 public:
  virtual bool IsCrouching() const = 0;
  virtual float GetMultiplierSideways() const = 0;
  virtual float GetMultiplierBackwards() const = 0;
  virtual void Jump() = 0;
  virtual bool IsGrounded() const = 0;
  virtual bool WasGrounded() const = 0;
  virtual bool IsJumping() const = 0;
  virtual float GetLastJumpTime() const = 0;

 protected:
  MovementBehaviour() = default;
};

class LowerWeaponBehaviour : public Component {
  HORDE_COMPONENT(LowerWeaponBehaviour, Component)
 public:
  virtual bool IsLowered() const = 0;

 protected:
  LowerWeaponBehaviour() = default;
};

}  // namespace horde
