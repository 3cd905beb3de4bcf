#pragma once
// A label in the world that always faces the camera (damage numbers). `characterSize` is the line
// height in world units before the object's scale; the text is centred on the object.
#include <string>

#include "platform/core/component.h"
#include "platform/render/render_world.h"

namespace horde {

class TextMesh : public Component {
  HORDE_COMPONENT(TextMesh, Component)
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float characterSize = 0.3f;
  bool bold = true;

  void OnEnable() override;
  void OnDisable() override;
  ~TextMesh() override;
  RenderSlot renderSlot;
};

}  // namespace horde
