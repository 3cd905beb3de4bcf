#include "platform/render/level_lighting.h"

#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/light.h"
#include "platform/render/render_world.h"

namespace horde {

namespace {

// The pair the renderer reads: the first listed of each. Looked up, never created, so a scene
// being torn down is left alone.
Light* SceneLight(const Scene& scene) {
  const RenderWorld* world = scene.FindSystem<RenderWorld>();
  return world && !world->lights().empty() ? world->lights().front() : nullptr;
}
RenderSettings* SceneSettings(const Scene& scene) {
  const RenderWorld* world = scene.FindSystem<RenderWorld>();
  return world && !world->settings().empty() ? world->settings().front() : nullptr;
}

SceneLook Read(const Light* l, const RenderSettings* s) {
  SceneLook look;
  if (l) {
    look.lightColor = l->color;
    look.lightIntensity = l->intensity;
    look.ambientColor = l->ambientColor;
    look.ambientGroundColor = l->ambientGroundColor;
  }
  if (s) {
    look.fog = s->fog;
    look.fogColor = s->fogColor;
    look.fogStart = s->fogStart;
    look.fogEnd = s->fogEnd;
    look.skyTopColor = s->skyTopColor;
    look.skyHorizonColor = s->skyHorizonColor;
  }
  return look;
}

void Write(const SceneLook& look, Light* l, RenderSettings* s) {
  if (l) {
    l->color = look.lightColor;
    l->intensity = look.lightIntensity;
    l->ambientColor = look.ambientColor;
    l->ambientGroundColor = look.ambientGroundColor;
  }
  if (s) {
    s->fog = look.fog;
    s->fogColor = look.fogColor;
    s->fogStart = look.fogStart;
    s->fogEnd = look.fogEnd;
    s->skyTopColor = look.skyTopColor;
    s->skyHorizonColor = look.skyHorizonColor;
  }
}

// The level look applied in a scene, if any: there is one at a time, so showing a level finds the
// one it takes over without searching the scene.
struct AppliedLook : FrameSystem {
  explicit AppliedLook(Scene&) {}
  LevelLighting* current = nullptr;
};

}  // namespace

HORDE_DEFINE_COMPONENT(LevelLighting)
void LevelLighting::Describe(TypeBuilder<LevelLighting>& b) {
  b.Field("lightColor", &LevelLighting::lightColor)
      .Field("lightIntensity", &LevelLighting::lightIntensity, {.min = 0})
      .Field("ambientColor", &LevelLighting::ambientColor)
      .Field("ambientGroundColor", &LevelLighting::ambientGroundColor)
      .Field("fog", &LevelLighting::fog)
      .Field("fogColor", &LevelLighting::fogColor)
      .Field("fogStart", &LevelLighting::fogStart, {.min = 0})
      .Field("fogEnd", &LevelLighting::fogEnd, {.min = 0})
      .Field("skyTopColor", &LevelLighting::skyTopColor)
      .Field("skyHorizonColor", &LevelLighting::skyHorizonColor);
}

SceneLook LevelLighting::Own() const {
  return {lightColor, lightIntensity, ambientColor, ambientGroundColor, fog,
          fogColor,   fogStart,       fogEnd,       skyTopColor,        skyHorizonColor};
}

void LevelLighting::OnEnable() {
  Light* light = SceneLight(scene());
  RenderSettings* settings = SceneSettings(scene());
  if (!light && !settings) {
    Log::Warn("LevelLighting on '" + gameObject().name + "': the scene has no Light or RenderSettings to set");
    return;
  }
  found_ = Read(light, settings);
  // Showing a level before hiding the previous one: keep the look that one found, not its own.
  AppliedLook& applied = scene().System<AppliedLook>();
  if (LevelLighting* other = applied.current; other && other != this && other->applied_) {
    found_ = other->found_;
    other->applied_ = false;
  }
  Write(Own(), light, settings);
  applied_ = true;
  applied.current = this;
}

void LevelLighting::OnDisable() {
  if (AppliedLook* applied = scene().FindSystem<AppliedLook>(); applied && applied->current == this)
    applied->current = nullptr;
  if (!applied_) return;
  applied_ = false;
  Write(found_, SceneLight(scene()), SceneSettings(scene()));
}

}  // namespace horde
