/*
 * Connects an object's mesh and materials to the render world. A renderer joins the world's list
 * while enabled and leaves it when disabled or destroyed; its material lookup falls back to the
 * last list entry, and FindBody searches an object tree for the renderer flagged as the body.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/game_object.h"

namespace horde {

HORDE_DEFINE_COMPONENT(MeshRenderer)
void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
  b.Field("mesh", &MeshRenderer::mesh)
      .Field("materials", &MeshRenderer::materials)
      .Field("isBody", &MeshRenderer::isBody);
}

// An opaque light grey, built on the first call and shared by reference from then on.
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
  // Must come before the lookup: with an empty list, size() - 1 would wrap to a huge index. With
  // two materials, slot 5 reads index 1.
  if (materials.empty()) return nullptr;
  return materials[std::min(slot, materials.size() - 1)].Get();
}

void MeshRenderer::SetMaterial(size_t slot, const Material* m) {
  // Growing fills the gap with default-built entries. Setting slot 3 on a list of one makes four
  // entries, and slots 1 and 2 then read their own entry instead of falling back to the last one.
  if (slot >= materials.size()) materials.resize(slot + 1);
  materials[slot] = AssetRef<Material>(m);
}

// A dying enemy looks for its body mid-fight: the walk is pre-order like GetComponentsInChildren
// but stops at the first body and collects nothing, so it never touches the heap.
MeshRenderer* MeshRenderer::FindBody(const GameObject& root, bool includeInactive) {
  // An inactive object hides its whole subtree from the search. Only activeSelf is asked, so the
  // state of the parents above the starting object plays no part.
  if (!includeInactive && !root.activeSelf()) return nullptr;
  for (size_t i = 0; i < root.componentCount(); ++i) {
    Component* c = root.component(i);
    // Applies even with includeInactive, so a renderer about to be destroyed isn't returned.
    if (c->IsPendingDestroy()) continue;
    if (auto* r = dynamic_cast<MeshRenderer*>(c))
      if (r->isBody && (includeInactive || r->enabled())) return r;
  }
  for (size_t i = 0; i < root.childCount(); ++i)
    if (MeshRenderer* r = FindBody(*root.child(i), includeInactive)) return r;
  return nullptr;
}

void MeshRenderer::OnEnable() {
  RenderWorld::Join(this);
}
void MeshRenderer::OnDisable() {
  RenderWorld::Leave(this);
}
// Leaves here too, so that a renderer destroyed without OnDisable isn't left as a dangling pointer
// in the world's list.
MeshRenderer::~MeshRenderer() {
  RenderWorld::Leave(this);
}

}  // namespace horde
