/*
 * Answers the game's questions about input from the frame held by the current InputSystem. The
 * frame getters go through Now, so calls made between two samples agree with one another. Key
 * queries pass the pressed, held or released set on to Test, which turns the name into an index in
 * that set.
 */
#include "platform/input/input.h"

#include <string>
#include <unordered_set>

#include "platform/core/dev_keys.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"

namespace horde {

namespace {

const InputFrame& Now() {
  // A default frame stands in when there is no system, so the getters need no null check.
  static const InputFrame kNothing;
  InputSystem* system = InputSystem::Current();
  return system ? system->frame() : kNothing;
}

bool Test(const KeySet& set, std::string_view key) {
  const int index = KeyIndex(key);
  if (index < 0) {
    static std::unordered_set<std::string> reported;  // grows only on a misspelt name
    // The insert succeeds only for a new name, which keeps a query repeated every frame from
    // flooding the log.
    if (reported.insert(std::string(key)).second) Log::Warn("input: unknown key name '" + std::string(key) + "'");
    return false;
  }
  return set.test(static_cast<size_t>(index));
}

}  // namespace

bool Input::GetPointerDown() {
  return Now().pointerPressed;
}
bool Input::GetPointer() {
  return Now().pointerHeld;
}
bool Input::GetPointerUp() {
  return Now().pointerReleased;
}
Vec2 Input::PointerPosition() {
  return Now().pointerPosition;
}
Vec2 Input::PointerDelta() {
  return Now().pointerDelta;
}
bool Input::GetKeyDown(std::string_view key) {
  return Test(Now().keysPressed, key);
}
bool Input::GetKey(std::string_view key) {
  return Test(Now().keysHeld, key);
}
bool Input::GetKeyUp(std::string_view key) {
  return Test(Now().keysReleased, key);
}
bool Input::GetDevKeyDown(std::string_view key) {
  // With DevKeys off the name is not even looked up, so a misspelt one goes unreported.
  return DevKeys::enabled() && GetKeyDown(key);
}
bool Input::GetDevKeyUp(std::string_view key) {
  return DevKeys::enabled() && GetKeyUp(key);
}
Vec2 Input::ScrollDelta() {
  return Now().scroll;
}
Vec2 Input::ScreenSize() {
  return Now().screenSize;
}
const InputFrame& Input::Frame() {
  return Now();
}
ActionMap* Input::Actions() {
  InputSystem* system = InputSystem::Current();
  return system ? &system->actions() : nullptr;
}

}  // namespace horde
