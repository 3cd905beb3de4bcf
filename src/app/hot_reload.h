#pragma once
// The level designer's reload in the window (with --dev-keys): F5, or any data file saved under the
// assets folder, reads the data again and restarts the current level; a data error is drawn over
// the game and logged, and the game goes on with the data it had.
#include <chrono>

#include "platform/core/frame_system.h"
#include "platform/data/data_reloader.h"

namespace horde {
class OverlayBatch;
}

namespace horde::app {

class HotReload : public FrameSystem {
 public:
  explicit HotReload(DataReloader& reloader) : reloader_(reloader) {}

  void Callbacks(Scene& scene) override;
  // Draws the last reload's errors across the top of the screen, if any.
  void DrawErrors(OverlayBatch& batch) const;

 private:
  DataReloader& reloader_;
  std::chrono::steady_clock::time_point lastLook_{};
};

}  // namespace horde::app
