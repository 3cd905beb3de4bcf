#pragma once
// The scene's register of what can be seen: every enabled camera, mesh renderer, light, particle
// system, trail, 3D label and blob shadow signs itself in here while it is enabled, so the renderer
// never walks the hierarchy. Particles and trails advance here in game time, in the animators phase,
// so they behave the same with or without a renderer.
#include <vector>

#include "platform/core/frame_system.h"

namespace horde {

class Scene;
class Camera;
class MeshRenderer;
class Light;
class RenderSettings;
class ParticleSystem;
class TrailRenderer;
class TextMesh;
class BlobShadow;
class RenderWorld;

// A component's place in the register; kept out of the reflected fields so copies start unlisted.
struct RenderSlot {
  RenderWorld* world = nullptr;
  int index = -1;
};

template <class T>
class RenderList {
 public:
  // Room for a busy fight's worth of shown effects, so showing them does not grow the list.
  RenderList() { items_.reserve(256); }
  const std::vector<T*>& items() const { return items_; }
  void Add(T* c, RenderSlot& slot, RenderWorld* world) {
    slot = {world, static_cast<int>(items_.size())};
    items_.push_back(c);
  }
  void Remove(RenderSlot& slot);
  void DetachAll();

 private:
  std::vector<T*> items_;
};

class RenderWorld : public FrameSystem {
 public:
  explicit RenderWorld(Scene& scene);
  ~RenderWorld() override;
  static RenderWorld& Of(Scene& scene);

  void Register(Camera* c);
  void Register(MeshRenderer* c);
  void Register(Light* c);
  void Register(RenderSettings* c);
  void Register(ParticleSystem* c);
  void Register(TrailRenderer* c);
  void Register(TextMesh* c);
  void Register(BlobShadow* c);
  void Unregister(Camera* c);
  void Unregister(MeshRenderer* c);
  void Unregister(Light* c);
  void Unregister(RenderSettings* c);
  void Unregister(ParticleSystem* c);
  void Unregister(TrailRenderer* c);
  void Unregister(TextMesh* c);
  void Unregister(BlobShadow* c);
  // The enable and disable hooks of every visible component.
  template <class T>
  static void Join(T* c) {
    Of(c->scene()).Register(c);
  }
  template <class T>
  static void Leave(T* c) {
    if (c->renderSlot.world) c->renderSlot.world->Unregister(c);
  }

  const std::vector<Camera*>& cameras() const { return cameras_.items(); }
  const std::vector<MeshRenderer*>& renderers() const { return renderers_.items(); }
  const std::vector<Light*>& lights() const { return lights_.items(); }
  const std::vector<RenderSettings*>& settings() const { return settings_.items(); }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_.items(); }
  const std::vector<TrailRenderer*>& trails() const { return trails_.items(); }
  const std::vector<TextMesh*>& texts() const { return texts_.items(); }
  const std::vector<BlobShadow*>& shadows() const { return shadows_.items(); }

  void Animators(Scene& scene, float dt, float unscaledDt) override;
  // Objects kept from the previous scene were listed in its register; list them here.
  void SceneLoaded(Scene& scene) override;

 private:
  template <class T>
  RenderList<T>& ListOf();

  RenderList<Camera> cameras_;
  RenderList<MeshRenderer> renderers_;
  RenderList<Light> lights_;
  RenderList<RenderSettings> settings_;
  RenderList<ParticleSystem> particles_;
  RenderList<TrailRenderer> trails_;
  RenderList<TextMesh> texts_;
  RenderList<BlobShadow> shadows_;
};

}  // namespace horde
