#pragma once
// A scope of a gun, one per level. Its bonus sharpens the gun's spread; the aiming values serve the
// kit's aim, which the touch game does not use.
#include "weapon_kit/attachment_behaviours.h"

namespace horde {

class Material;
class MeshRenderer;

class Scope : public ScopeBehaviour {
  HORDE_COMPONENT(Scope, ScopeBehaviour)
 public:
  float multiplierMouseSensitivity = 0.8f;
  float multiplierSpread = 0.1f;
  AssetRef<Sprite> sprite;
  float Price = 0;
  float swayMultiplier = 1.0f;
  Vec3 offsetAimingLocation{0, 0, 0};
  Vec3 offsetAimingRotation{0, 0, 0};
  float fieldOfViewMultiplierAim = 0.9f;
  float fieldOfViewMultiplierAimWeapon = 0.7f;
  int materialIndex = 3;
  AssetRef<Material> materialHidden;
  Handle<MeshRenderer> meshRenderer;
  AssetRef<Material> materialDefault;

  // At creation only this scope's own renderer is needed: the material it shows while aiming.
  void OnCreate() override;

  float GetMultiplierMouseSensitivity() const override { return multiplierMouseSensitivity; }
  float GetMultiplierSpread() const override { return multiplierSpread; }
  Vec3 GetOffsetAimingLocation() const override { return offsetAimingLocation; }
  Vec3 GetOffsetAimingRotation() const override { return offsetAimingRotation; }
  float GetFieldOfViewMultiplierAim() const override { return fieldOfViewMultiplierAim; }
  float GetFieldOfViewMultiplierAimWeapon() const override { return fieldOfViewMultiplierAimWeapon; }
  const Sprite* GetSprite() const override { return sprite.Get(); }
  float GetSwayMultiplier() const override { return swayMultiplier; }
  float GetPrice() const override { return Price; }
  void OnAim() override;
  void OnAimStop() override;

 private:
  // Puts `material` in the slot `materialIndex` when the renderer has that slot.
  void SetSlot(const AssetRef<Material>& material);
};

}  // namespace horde
