#pragma once
// The kit's abstract attachment manager of one gun: which scope, magazine, muzzle, laser and grip
// are shown.
#include "platform/core/component.h"

namespace horde {

class ScopeBehaviour;
class MagazineBehaviour;
class MuzzleBehaviour;
class LaserBehaviour;
class GripBehaviour;

class WeaponAttachmentManagerBehaviour : public Component {
  HORDE_COMPONENT(WeaponAttachmentManagerBehaviour, Component)
 public:
  // The four engine hooks come first: creation, first active, every frame, late every frame.
  void OnCreate() override {}
  void OnStart() override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}

  virtual ScopeBehaviour* GetEquippedScope() const = 0;
  virtual ScopeBehaviour* GetEquippedScopeDefault() const = 0;
  virtual MagazineBehaviour* GetEquippedMagazine() const = 0;
  virtual MuzzleBehaviour* GetEquippedMuzzle() const = 0;
  virtual LaserBehaviour* GetEquippedLaser() const = 0;
  virtual GripBehaviour* GetEquippedGrip() const = 0;
  virtual void SetUpAttachments() = 0;

 protected:
  WeaponAttachmentManagerBehaviour() = default;
};

}  // namespace horde
