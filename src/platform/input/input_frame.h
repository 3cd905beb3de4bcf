#pragma once
// What the player did in one sampled frame: the primary pointer (mouse button 0 or the first
// finger), held keys and the scroll wheel. Positions are pixels, origin bottom left, y up.
#include <vector>

#include "platform/input/key_names.h"
#include "platform/math/math.h"

namespace horde {

struct InputFrame {
  bool pointerHeld = false;
  bool pointerPressed = false;   // went down this frame
  bool pointerReleased = false;  // went up this frame
  Vec2 pointerPosition{0.0f, 0.0f};
  // Movement this frame. On the frame the pointer goes down it is measured from where it went
  // down, so a touch far from the last one does not jump the view.
  Vec2 pointerDelta{0.0f, 0.0f};
  Vec2 pressPosition{0.0f, 0.0f};  // where it went down; meaningful when pointerPressed
  KeySet keysHeld;
  KeySet keysPressed;
  KeySet keysReleased;
  Vec2 scroll{0.0f, 0.0f};
  Vec2 screenSize{0.0f, 0.0f};

  bool operator==(const InputFrame&) const = default;
};

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Move;
  Vec2 position{0.0f, 0.0f};  // unused by Up
};

// A back end's report for one frame, filled by Poll.
struct RawInput {
  std::vector<PointerEvent> pointer;  // in order; may still hold events carried from last frame
  KeySet keys;                        // keys held at any moment of the frame
  Vec2 scroll{0.0f, 0.0f};
};

}  // namespace horde
