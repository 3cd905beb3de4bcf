#pragma once
// What one frame's input looks like, and the state the Input facade reads.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace horde {

// The raw state a back end reports for one frame: where the pointer is, whether it is held, and the
// keys pressed and released since the last frame.
struct RawInput {
  bool pointerHeld = false;
  Vec2 pointer{0, 0};
  std::vector<std::string> keysPressed;
  std::vector<std::string> keysReleased;
};

// The sampled state of the current frame (edges computed from the previous frame).
struct InputState {
  bool held = false, down = false, up = false;
  Vec2 position{0, 0}, delta{0, 0};
  Vec2 screen{720, 1280};
  std::vector<std::string> keysHeld, keysDown, keysUp;

  void Apply(const RawInput& raw);
  static InputState& Current();
};

}  // namespace horde
