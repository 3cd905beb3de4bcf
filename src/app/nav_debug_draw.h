#pragma once
// Feeds the navigation mesh and the agents' paths to the renderer's debug lines while they are
// switched on (F3 in the window). Lives in the app because it joins two engine modules.
#include <cstddef>

#include "platform/core/frame_system.h"

namespace horde::app {

class NavDebugDraw : public FrameSystem {
 public:
  void Render(Scene& scene) override;

 private:
  const void* drawnMesh_ = nullptr;
  std::size_t drawnTriangles_ = 0;
};

}  // namespace horde::app
