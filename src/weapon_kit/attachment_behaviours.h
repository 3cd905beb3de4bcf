/*
 * Gives a gun's attachments abstract component types, so that code such as the character can use a
 * fitted scope or magazine without knowing its concrete class. The character gets both from the
 * weapon's attachment manager, reads the scope's multipliers while aiming and tells it when the
 * aim starts and stops. The constructors are protected, which leaves creation to derived classes.
 */
#pragma once
// The abstract attachment parts of a gun. Each part but the laser carries one bonus, a fraction
// the gun adds to 1 in its stat formulas (0 means no bonus).
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace horde {

// Used by pointer only, so declarations are enough and their headers stay out.
class AudioClip;
class ParticleSystem;
class Sprite;

class ScopeBehaviour : public Component {
  HORDE_COMPONENT(ScopeBehaviour, Component)
 public:
  float AccuracyMultiplier = 0;

  // Scales the look input while aiming: 1 leaves it as it is, 0.5 halves the turn.
  virtual float GetMultiplierMouseSensitivity() const = 0;
  // Passed to the weapon's Fire for an aimed shot; a shot from the hip passes 1.
  virtual float GetMultiplierSpread() const = 0;
  virtual Vec3 GetOffsetAimingLocation() const = 0;
  virtual Vec3 GetOffsetAimingRotation() const = 0;
  virtual float GetFieldOfViewMultiplierAim() const = 0;
  virtual float GetFieldOfViewMultiplierAimWeapon() const = 0;
  virtual const Sprite* GetSprite() const = 0;
  virtual float GetSwayMultiplier() const = 0;
  virtual float GetPrice() const = 0;
  // Called when an aim starts, and on a scope fitted in the middle of one, after the old scope's
  // OnAimStop.
  virtual void OnAim() = 0;
  virtual void OnAimStop() = 0;

 protected:
  ScopeBehaviour() = default;
};

class MagazineBehaviour : public Component {
  HORDE_COMPONENT(MagazineBehaviour, Component)
 public:
  float AmmoMultiplier = 0;

  virtual int GetAmmunitionTotal() const = 0;
  virtual const Sprite* GetSprite() const = 0;
  virtual float GetPrice() const = 0;

 protected:
  MagazineBehaviour() = default;
};

class MuzzleBehaviour : public Component {
  HORDE_COMPONENT(MuzzleBehaviour, Component)
 public:
  float DamageMultiplier = 0;

  virtual Transform* GetSocket() const = 0;
  virtual const Sprite* GetSprite() const = 0;
  virtual const AudioClip* GetAudioClipFire() const = 0;
  virtual ParticleSystem* GetParticlesFire() const = 0;
  virtual int GetParticlesFireCount() const = 0;
  virtual float GetFlashLightDuration() const = 0;
  virtual float GetPrice() const = 0;
  virtual void Effect() = 0;

 protected:
  MuzzleBehaviour() = default;
};

class GripBehaviour : public Component {
  HORDE_COMPONENT(GripBehaviour, Component)
 public:
  float FireSpeedMultiplier = 0;

  virtual const Sprite* GetSprite() const = 0;
  virtual float GetPrice() const = 0;

 protected:
  GripBehaviour() = default;
};

class LaserBehaviour : public Component {
  HORDE_COMPONENT(LaserBehaviour, Component)
 public:
  virtual const Sprite* GetSprite() const = 0;
  virtual bool GetTurnOffWhileRunning() const = 0;
  virtual bool GetTurnOffWhileAiming() const = 0;
  virtual void Toggle() = 0;
  virtual void Reapply() = 0;
  virtual void Hide() = 0;

 protected:
  LaserBehaviour() = default;
};

}  // namespace horde
