// The one place the UI reads the input module.
#include "platform/ui/ui_system.h"

#if __has_include("platform/input/input.h")
#include "platform/input/input.h"
#define HORDE_UI_HAS_INPUT 1
#endif

namespace horde {

PointerState ReadPrimaryPointer() {
#ifdef HORDE_UI_HAS_INPUT
  PointerState p;
  p.down = Input::GetPointerDown();
  p.held = Input::GetPointer();
  p.up = Input::GetPointerUp();
  const auto position = Input::PointerPosition();
  p.position = {position.x, position.y};
  return p;
#else
  // Built before the input module exists: no pointer reaches the UI.
  return {};
#endif
}

}  // namespace horde
