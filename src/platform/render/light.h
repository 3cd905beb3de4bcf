#pragma once
// The scene's key light (directional: it shines along its object's forward axis) with the ambient
// light from the sky and from the ground; and the scene-wide look: fog and the sky gradient drawn
// by cameras that clear to the skybox. Without either in the scene the dusk defaults apply.
#include "platform/core/component.h"
#include "platform/render/render_world.h"

namespace horde {

class Light : public Component {
  HORDE_COMPONENT(Light, Component)
 public:
  Color color{1.0f, 0.80f, 0.60f, 1};
  float intensity = 1.1f;
  Color ambientColor{0.36f, 0.42f, 0.60f, 1};
  Color ambientGroundColor{0.22f, 0.18f, 0.17f, 1};

  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;
  RenderSlot renderSlot;
};

class RenderSettings : public Component {
  HORDE_COMPONENT(RenderSettings, Component)
 public:
  bool fog = true;
  Color fogColor{0.45f, 0.38f, 0.46f, 1};
  float fogStart = 12.0f;
  float fogEnd = 70.0f;
  Color skyTopColor{0.13f, 0.15f, 0.32f, 1};
  Color skyHorizonColor{0.93f, 0.55f, 0.38f, 1};

  void OnEnable() override;
  void OnDisable() override;
  ~RenderSettings() override;
  RenderSlot renderSlot;
};

}  // namespace horde
