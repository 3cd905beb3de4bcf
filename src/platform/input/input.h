#pragma once
// The game's view of input this frame: the primary pointer (mouse button 0 or the first touch)
// and keys by name. Reads the current InputSystem; with none, nothing is ever pressed.
#include <string_view>

#include "platform/input/input_frame.h"

namespace horde {

class ActionMap;

class Input {
 public:
  static bool GetPointerDown();   // went down this frame
  static bool GetPointer();       // held
  static bool GetPointerUp();     // went up this frame
  static Vec2 PointerPosition();  // pixels, origin bottom left, y up
  static Vec2 PointerDelta();

  // Keys by name ("W", "Escape", "F12"); an unknown name is logged once and reads false.
  static bool GetKeyDown(std::string_view key);
  static bool GetKey(std::string_view key);
  static bool GetKeyUp(std::string_view key);
  // The same for the developer's shortcuts: false for every key unless DevKeys are on.
  static bool GetDevKeyDown(std::string_view key);
  static bool GetDevKeyUp(std::string_view key);

  static Vec2 ScrollDelta();
  static Vec2 ScreenSize();
  static const InputFrame& Frame();
  // Null when no input system is installed.
  static ActionMap* Actions();
};

}  // namespace horde
