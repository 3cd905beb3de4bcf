#pragma once
// Where input comes from: SDL events in a window, or a script (tests, the autoplay bot, replays).
#include "platform/input/input_frame.h"

namespace horde {

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Called once per frame: append the frame's pointer events, set the keys held and the scroll.
  virtual void Poll(RawInput& raw) = 0;
  virtual Vec2 ScreenSize() const = 0;
};

}  // namespace horde
