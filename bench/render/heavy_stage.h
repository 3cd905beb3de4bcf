#pragma once
// The heavy stage drawn by the render benchmarks: a dusk street, 60 boxy zombies of 10 parts each
// swinging their limbs, 200 projectiles with trails in flight, 30 blood effects playing, a few
// floating damage numbers, and the gun with arms on layer 9 for the first-person camera.
#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace horde {

class Scene;
class OverlayBatch;

struct HeavyStage {
  std::vector<std::unique_ptr<Material>> materials;
  std::vector<std::unique_ptr<Mesh>> meshes;
  void Build(Scene& scene);
  // A small HUD so the interface pass is part of the frame.
  static void FillHud(OverlayBatch& batch);
  Material* NewMaterial(Color color, bool unlit = false, Color emission = {0, 0, 0, 1});
};

}  // namespace horde
