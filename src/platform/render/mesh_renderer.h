#pragma once
// Draws a mesh with its material slots. A mesh part with material slot i uses materials[i] (the
// last one when the list is shorter). `isBody` marks an enemy's body renderer: the first one under
// an enemy is the renderer whose material the game swaps at death.
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_world.h"

namespace horde {

class MeshRenderer : public Component {
  HORDE_COMPONENT(MeshRenderer, Component)
 public:
  AssetRef<Mesh> mesh;
  std::vector<AssetRef<Material>> materials;
  bool isBody = false;

  // The material of a slot (null when the list is empty); out-of-range slots use the last one.
  const Material* material(size_t slot = 0) const;
  // Replaces one slot; an index past the end grows the list. Null clears the slot to the default.
  void SetMaterial(size_t slot, const Material* m);

  // The first enabled body renderer at or below `root` (the enemy's "skinned mesh").
  static MeshRenderer* FindBody(const GameObject& root, bool includeInactive = false);

  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;

  RenderSlot renderSlot;
};

// The colour drawn when a renderer has no material.
const Material& DefaultMaterial();

}  // namespace horde
