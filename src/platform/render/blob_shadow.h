#pragma once
// A soft dark disc on the ground under a figure, so it reads as standing there. Put it on the
// figure's root, whose position is at its feet.
#include "platform/core/component.h"
#include "platform/render/render_world.h"

namespace horde {

class BlobShadow : public Component {
  HORDE_COMPONENT(BlobShadow, Component)
 public:
  float radius = 0.5f;
  float opacity = 0.5f;
  float height = 0.02f;  // above the root, so the disc never fights the ground for depth

  void OnEnable() override;
  void OnDisable() override;
  ~BlobShadow() override;
  RenderSlot renderSlot;
};

}  // namespace horde
