#pragma once
// A level's own look. While its object is shown it writes its key light, ambient, fog and sky into
// the scene's Light and RenderSettings (the ones the renderer reads), and when the object is hidden
// it puts back the look it found, so the levels without one keep the scene's shared look.
// A level shown while another's look is applied takes over what that one found, so the shared look
// comes back whichever of the two is hidden first.
#include "platform/core/component.h"

namespace horde {

class Light;
class RenderSettings;

// The values a level's look sets, as read from or written to the scene's Light and RenderSettings.
struct SceneLook {
  Color lightColor{};
  float lightIntensity = 0;
  Color ambientColor{};
  Color ambientGroundColor{};
  bool fog = false;
  Color fogColor{};
  float fogStart = 0;
  float fogEnd = 0;
  Color skyTopColor{};
  Color skyHorizonColor{};
};
class LevelLighting : public Component {
  HORDE_COMPONENT(LevelLighting, Component)
 public:
  // A fresh component starts from the shared dusk look (the Light and RenderSettings defaults).
  Color lightColor{1.0f, 0.80f, 0.60f, 1};
  float lightIntensity = 1.1f;
  Color ambientColor{0.36f, 0.42f, 0.60f, 1};
  Color ambientGroundColor{0.22f, 0.18f, 0.17f, 1};
  bool fog = true;
  Color fogColor{0.45f, 0.38f, 0.46f, 1};
  float fogStart = 12.0f;
  float fogEnd = 70.0f;
  Color skyTopColor{0.13f, 0.15f, 0.32f, 1};
  Color skyHorizonColor{0.93f, 0.55f, 0.38f, 1};

  void OnEnable() override;
  void OnDisable() override;
  bool applied() const { return applied_; }

 private:
  SceneLook Own() const;
  SceneLook found_;
  bool applied_ = false;
};

}  // namespace horde
