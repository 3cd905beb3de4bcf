/*
 * Runs the handlers of one button event. Fire picks the wired calls and the listeners that belong
 * to the event, runs the calls first and hands over to ButtonEvent::Invoke at the end. It tests
 * neither interactable nor the pressed state, so the caller decides whether an event is due.
 */
#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace horde {

HORDE_DEFINE_STRUCT(ButtonCall)
void ButtonCall::Describe(TypeBuilder<ButtonCall>& b) {
  b.Field("target", &ButtonCall::target).Field("operation", &ButtonCall::operation);
}

HORDE_DEFINE_COMPONENT(Button)
void Button::Describe(TypeBuilder<Button>& b) {
  b.Field("interactable", &Button::interactable)
      .Field("onPointerDown", &Button::onPointerDown)
      .Field("onPointerHeld", &Button::onPointerHeld)
      .Field("onPointerUp", &Button::onPointerUp)
      .Field("onClick", &Button::onClick);
}

void ButtonEvent::Invoke() {
  // By index over the count at the start: a listener may add listeners.
  const size_t n = listeners_.size();
  // The second bound ends the loop early if the list gets shorter meanwhile.
  for (size_t i = 0; i < n && i < listeners_.size(); ++i)
    if (listeners_[i]) listeners_[i]();
}

void Button::Fire(Event event) {
  const std::vector<ButtonCall>* calls = nullptr;
  ButtonEvent* listeners = nullptr;
  switch (event) {
    case Event::Down:
      calls = &onPointerDown, listeners = &down_;
      break;
    case Event::Held:
      calls = &onPointerHeld, listeners = &held_;
      break;
    case Event::Up:
      calls = &onPointerUp, listeners = &up_;
      break;
    case Event::Click:
      calls = &onClick, listeners = &click_;
      break;
  }
  // Watches this button while handlers run: calls and listeners point into it, so after its
  // destruction neither may be read.
  Handle<Component> self(this);
  for (size_t i = 0; i < calls->size(); ++i) {
    const ButtonCall& call = (*calls)[i];
    Component* target = call.target.Get();
    if (!target) continue;  // its object is gone
    if (!target->CallOperation(call.operation))
      Log::Warn("Button '" + gameObject().Path() + "': " + target->GetType().name + " has no operation '" +
                call.operation + "'");
    if (!self) return;  // a handler destroyed this button
  }
  listeners->Invoke();
}

}  // namespace horde
