/*
 * Swaps one material slot of a scope's model as aiming starts and stops. OnCreate remembers the
 * renderer and the material it finds in the slot, OnAim puts that material back, and OnAimStop
 * puts in materialHidden. Creation has to come first: until then the renderer handle is empty and
 * both aim calls change nothing.
 */
#include "weapon_kit/scope.h"

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/sprite.h"
#include "weapon_kit/price_range.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Scope)
void Scope::Describe(TypeBuilder<Scope>& b) {
  b.Field("multiplierMouseSensitivity", &Scope::multiplierMouseSensitivity)
      .Field("multiplierSpread", &Scope::multiplierSpread)
      .Field("sprite", &Scope::sprite)
      .Field("Price", &Scope::Price, kPriceRange)
      .Field("swayMultiplier", &Scope::swayMultiplier)
      .Field("offsetAimingLocation", &Scope::offsetAimingLocation)
      .Field("offsetAimingRotation", &Scope::offsetAimingRotation)
      .Field("fieldOfViewMultiplierAim", &Scope::fieldOfViewMultiplierAim)
      .Field("fieldOfViewMultiplierAimWeapon", &Scope::fieldOfViewMultiplierAimWeapon)
      .Field("materialIndex", &Scope::materialIndex)
      .Field("materialHidden", &Scope::materialHidden);
}

void Scope::OnCreate() {
  MeshRenderer* renderer = GetComponentInChildren<MeshRenderer>(true);
  meshRenderer = Handle<MeshRenderer>(renderer);
  // The slot number comes from data, so it is checked against the model: the default 3 needs at
  // least four materials. Without that slot nothing is remembered.
  if (renderer && materialIndex >= 0 && materialIndex < static_cast<int>(renderer->materials.size()))
    materialDefault = renderer->materials[static_cast<size_t>(materialIndex)];
}

void Scope::SetSlot(const AssetRef<Material>& material) {
  MeshRenderer* renderer = meshRenderer.Get();
  if (!renderer || materialIndex < 0 || materialIndex >= static_cast<int>(renderer->materials.size())) return;
  renderer->materials[static_cast<size_t>(materialIndex)] = material;
}

void Scope::OnAim() {
  SetSlot(materialDefault);
}

void Scope::OnAimStop() {
  SetSlot(materialHidden);
}

}  // namespace horde
