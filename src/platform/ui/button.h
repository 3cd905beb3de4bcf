#pragma once
// A pressable control. Events for one press of the primary pointer, in order: pointer-down on the
// frame the pointer goes down over the button; pointer-held on every later frame while it stays
// down (wherever it has moved); pointer-up on the frame it is released; then click when it is
// released over the same button. A press lands on the topmost element that takes the pointer and
// goes to the nearest button at or above it. A non-interactable button takes presses (they stop
// there) but fires nothing; a button hidden or disabled during a press gets no further events.
//
// Scene data wires handlers as calls of named component operations; code adds listeners.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace horde {

// A handler from scene data: the operation `operation` of the component `target`.
struct ButtonCall {
  HORDE_STRUCT(ButtonCall)
 public:
  Handle<Component> target;
  std::string operation;
};

// Listeners added by code, called after the scene's calls, in the order they were added.
class ButtonEvent {
 public:
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke();

 private:
  std::vector<std::function<void()>> listeners_;
};

class Button : public Component {
  HORDE_COMPONENT(Button, Component)
 public:
  bool interactable = true;
  std::vector<ButtonCall> onPointerDown;
  std::vector<ButtonCall> onPointerHeld;
  std::vector<ButtonCall> onPointerUp;
  std::vector<ButtonCall> onClick;

  ButtonEvent& pointerDown() { return down_; }
  ButtonEvent& pointerHeld() { return held_; }
  ButtonEvent& pointerUp() { return up_; }
  ButtonEvent& clicked() { return click_; }

  // True between pointer-down and pointer-up of a press on this button.
  bool isPressed() const { return pressed_; }

  enum class Event { Down, Held, Up, Click };
  // Runs the scene's calls, then the listeners, of one event (the UI system calls this).
  void Fire(Event event);

  void OnDisable() override { pressed_ = false; }

 private:
  friend class UISystem;
  ButtonEvent down_, held_, up_, click_;
  bool pressed_ = false;
};

}  // namespace horde
