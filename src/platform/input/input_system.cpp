#include "platform/input/input_system.h"

#include "platform/input/input_recorder.h"

namespace horde {

namespace {
InputSystem* gCurrent = nullptr;
}  // namespace

InputSystem::InputSystem(InputBackend& backend) : backend_(&backend) {
  raw_.pointer.reserve(64);
  current_.screenSize = backend.ScreenSize();
  gCurrent = this;
}

InputSystem::~InputSystem() {
  if (gCurrent == this) gCurrent = nullptr;
}

InputSystem* InputSystem::Current() {
  return gCurrent;
}

void InputSystem::SampleInput() {
  previous_ = current_;
  raw_.keys.reset();
  raw_.scroll = Vec2(0.0f, 0.0f);
  backend_->Poll(raw_);

  InputFrame& f = current_;
  f.pointerPressed = false;
  f.pointerReleased = false;
  // At most one press or release per frame: a tap that went down and up between two samples is
  // seen down for one frame and up on the next, so code that only reads the held state sees it.
  size_t used = 0;
  for (; used < raw_.pointer.size(); ++used) {
    const PointerEvent& e = raw_.pointer[used];
    if (e.kind == PointerEvent::Kind::Move) {
      f.pointerPosition = e.position;
    } else if (e.kind == PointerEvent::Kind::Down) {
      if (f.pointerHeld) {
        f.pointerPosition = e.position;  // a second down without an up is just a move
        continue;
      }
      if (f.pointerReleased) break;
      f.pointerHeld = true;
      f.pointerPressed = true;
      f.pointerPosition = f.pressPosition = e.position;
    } else {
      if (!f.pointerHeld) continue;
      if (f.pointerPressed) break;
      f.pointerHeld = false;
      f.pointerReleased = true;
    }
  }
  raw_.pointer.erase(raw_.pointer.begin(), raw_.pointer.begin() + static_cast<std::ptrdiff_t>(used));
  f.pointerDelta = f.pointerPosition - (f.pointerPressed ? f.pressPosition : previous_.pointerPosition);

  f.keysHeld = raw_.keys;
  f.keysPressed = f.keysHeld & ~previous_.keysHeld;
  f.keysReleased = previous_.keysHeld & ~f.keysHeld;
  f.scroll = raw_.scroll;
  f.screenSize = backend_->ScreenSize();

  if (recorder_) recorder_->Record(frames_, previous_, current_);
  ++frames_;
  actions_.Update(current_);
}

}  // namespace horde
