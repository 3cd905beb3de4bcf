/*
 * Keeps one list per kind of render component for a scene. Each component carries a RenderSlot
 * with its world and its index in that list, which makes joining and leaving quick and ties it to
 * one world at a time. Animators steps the particles and trails from these lists, and SceneLoaded
 * takes in components that arrived with objects kept from elsewhere. The list and the slots must
 * always agree, so both change together.
 */
#include "platform/render/render_world.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/render/trail_renderer.h"

namespace horde {

// Fills the gap with the last item instead of shifting the rest, so list order isn't kept.
// Removing A from [A, B, C] leaves [C, B], with C's index now 0.
template <class T>
void RenderList<T>::Remove(RenderSlot& slot) {
  const auto i = static_cast<size_t>(slot.index);
  if (slot.index < 0 || i >= items_.size()) return;
  items_[i] = items_.back();
  items_[i]->renderSlot.index = static_cast<int>(i);
  items_.pop_back();
  // Must come last: when the removed item is itself the last one, the index update above writes to
  // this very slot.
  slot = {};
}

// Empties the slots as well as the list, so a component that outlives this world keeps no pointer
// to it.
template <class T>
void RenderList<T>::DetachAll() {
  for (T* c : items_) c->renderSlot = {};
  items_.clear();
}

RenderWorld::RenderWorld(Scene&) {}

RenderWorld::~RenderWorld() {
  cameras_.DetachAll();
  renderers_.DetachAll();
  lights_.DetachAll();
  settings_.DetachAll();
  particles_.DetachAll();
  trails_.DetachAll();
  texts_.DetachAll();
  shadows_.DetachAll();
}

RenderWorld& RenderWorld::Of(Scene& scene) {
  return scene.System<RenderWorld>();
}

// These specialisations let shared code reach the right list by type. C++ needs them declared
// before their first use, so they stand ahead of the macro below.
template <>
RenderList<Camera>& RenderWorld::ListOf<Camera>() {
  return cameras_;
}
template <>
RenderList<MeshRenderer>& RenderWorld::ListOf<MeshRenderer>() {
  return renderers_;
}
template <>
RenderList<Light>& RenderWorld::ListOf<Light>() {
  return lights_;
}
template <>
RenderList<RenderSettings>& RenderWorld::ListOf<RenderSettings>() {
  return settings_;
}
template <>
RenderList<ParticleSystem>& RenderWorld::ListOf<ParticleSystem>() {
  return particles_;
}
template <>
RenderList<TrailRenderer>& RenderWorld::ListOf<TrailRenderer>() {
  return trails_;
}
template <>
RenderList<TextMesh>& RenderWorld::ListOf<TextMesh>() {
  return texts_;
}
template <>
RenderList<BlobShadow>& RenderWorld::ListOf<BlobShadow>() {
  return shadows_;
}

// Registering twice does nothing, and registering with a new world first leaves the old one, so a
// component is never in two lists. Unregister ignores a component that belongs to another world.
#define HORDE_RENDER_KIND(T)                                            \
  void RenderWorld::Register(T* c) {                                    \
    if (c->renderSlot.world == this) return;                            \
    if (c->renderSlot.world) c->renderSlot.world->Unregister(c);        \
    ListOf<T>().Add(c, c->renderSlot, this);                            \
  }                                                                     \
  void RenderWorld::Unregister(T* c) {                                  \
    if (c->renderSlot.world == this) ListOf<T>().Remove(c->renderSlot); \
  }

// A further kind needs a line here, a ListOf above, a DetachAll in the destructor and an adopt
// call in SceneLoaded.
HORDE_RENDER_KIND(Camera)
HORDE_RENDER_KIND(MeshRenderer)
HORDE_RENDER_KIND(Light)
HORDE_RENDER_KIND(RenderSettings)
HORDE_RENDER_KIND(ParticleSystem)
HORDE_RENDER_KIND(TrailRenderer)
HORDE_RENDER_KIND(TextMesh)
HORDE_RENDER_KIND(BlobShadow)
#undef HORDE_RENDER_KIND

void RenderWorld::Animators(Scene&, float dt, float) {
  // Simulate may hide nothing and add nothing, so the lists hold still while we walk them.
  for (ParticleSystem* p : particles_.items()) p->Simulate(dt);
  // Read once, so all trails are sampled at the same instant.
  const double now = Time::time();
  for (TrailRenderer* t : trails_.items()) t->Sample(now);
}

void RenderWorld::SceneLoaded(Scene& scene) {
  // The scene's own objects signed in as they were shown; only the kept ones were shown elsewhere.
  std::vector<Component*> shown;
  for (GameObject* root : scene.keptArrivals()) root->GetComponentsInChildren<Component>(shown);
  for (Component* c : shown) {
    // Hidden or disabled components are passed over; they join through their own OnEnable when
    // shown.
    if (!c->isActiveAndEnabled()) continue;
    auto adopt = [&](auto* typed) {
      // The cast gives null for other kinds, and a component that already has a world is left
      // where it is. Those whose former world was destroyed had their slots emptied by DetachAll,
      // so they pass and are registered here.
      if (typed && !typed->renderSlot.world) Register(typed);
    };
    adopt(dynamic_cast<Camera*>(c));
    adopt(dynamic_cast<MeshRenderer*>(c));
    adopt(dynamic_cast<Light*>(c));
    adopt(dynamic_cast<RenderSettings*>(c));
    adopt(dynamic_cast<ParticleSystem*>(c));
    adopt(dynamic_cast<TrailRenderer*>(c));
    adopt(dynamic_cast<TextMesh*>(c));
    adopt(dynamic_cast<BlobShadow*>(c));
  }
}

}  // namespace horde
