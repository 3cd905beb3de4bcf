#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"

namespace horde {

HORDE_DEFINE_COMPONENT(MeshRenderer)
void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
  b.Field("mesh", &MeshRenderer::mesh)
      .Field("materials", &MeshRenderer::materials)
      .Field("isBody", &MeshRenderer::isBody);
}

const Material& DefaultMaterial() {
  static const Material m = [] {
    Material d;
    d.id = "builtin/Default";
    d.color = {0.8f, 0.8f, 0.8f, 1};
    return d;
  }();
  return m;
}

const Material* MeshRenderer::material(size_t slot) const {
  if (materials.empty()) return nullptr;
  return materials[std::min(slot, materials.size() - 1)].Get();
}

void MeshRenderer::SetMaterial(size_t slot, const Material* m) {
  if (slot >= materials.size()) materials.resize(slot + 1);
  materials[slot] = AssetRef<Material>(m);
}

MeshRenderer* MeshRenderer::FindBody(const GameObject& root, bool includeInactive) {
  std::vector<MeshRenderer*> all;
  root.GetComponentsInChildren<MeshRenderer>(all, includeInactive);
  for (MeshRenderer* r : all)
    if (r->isBody && (includeInactive || r->enabled())) return r;
  return nullptr;
}

void MeshRenderer::OnEnable() {
  RenderWorld::Join(this);
}
void MeshRenderer::OnDisable() {
  RenderWorld::Leave(this);
}
MeshRenderer::~MeshRenderer() {
  RenderWorld::Leave(this);
}

}  // namespace horde
