#pragma once
// Something drawn on a canvas: an image or a label. A disabled graphic is neither drawn nor hit.
#include "platform/core/component.h"

namespace horde {

class Graphic : public Component {
  HORDE_COMPONENT(Graphic, Component)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
};

}  // namespace horde
