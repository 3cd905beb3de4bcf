#pragma once
// Settings shared by everything below an object: alpha multiplies, interactable and blocksRaycasts
// combine with AND down the tree. Elements under a group that does not block raycasts, or that is
// not interactable, take no pointer and do not count for the pointer-over-UI test.
#include "platform/core/component.h"

namespace horde {

class CanvasGroup : public Component {
  HORDE_COMPONENT(CanvasGroup, Component)
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace horde
