/*
 * Turns sampled input frames into phases and values of named actions and hands them to callbacks.
 * Actions are set up first, by chained Bind and OnPhase calls on the reference that Add returns.
 * ActionMap::Update then passes each frame to its actions; an action sums its bindings, compares
 * the result with the state kept from the last update and reports the change. A disabled map skips
 * updates, so its actions stay at rest.
 */
#include "platform/input/action_map.h"

#include <memory>

#include "platform/core/log.h"

namespace horde {

InputAction& InputAction::BindKey(std::string_view key, Vec2 scale) {
  const int index = KeyIndex(key);
  if (index < 0) {
    // An unknown name adds no binding, but the chain goes on with the action's other bindings.
    Log::Error("input: action '" + name_ + "' binds the unknown key '" + std::string(key) + "'");
    return *this;
  }
  bindings_.push_back({Source::Key, index, scale});
  return *this;
}
InputAction& InputAction::BindPointerButton(Vec2 scale) {
  bindings_.push_back({Source::PointerButton, -1, scale});
  return *this;
}
InputAction& InputAction::BindPointerDelta(Vec2 scale) {
  bindings_.push_back({Source::PointerDelta, -1, scale});
  return *this;
}
InputAction& InputAction::BindScroll(Vec2 scale) {
  bindings_.push_back({Source::Scroll, -1, scale});
  return *this;
}
InputAction& InputAction::OnPhase(Callback callback) {
  callbacks_.push_back(std::move(callback));
  return *this;
}

void InputAction::Report(ActionPhase phase) {
  phase_ = phase;
  // Canceled reports zero whatever value_ holds: a button also bound to pointer movement can be
  // released with a nonzero sum.
  const ActionContext context{phase, phase == ActionPhase::Canceled ? Vec2(0.0f, 0.0f) : value_};
  for (const auto& callback : callbacks_) callback(context);
}

void InputAction::Update(const InputFrame& frame) {
  phase_ = ActionPhase::Waiting;
  Vec2 value(0.0f, 0.0f);
  bool anyHeld = false;
  for (const Binding& b : bindings_) {
    switch (b.source) {
      case Source::Key:
        if (frame.keysHeld.test(static_cast<size_t>(b.key))) {
          value += b.scale;
          anyHeld = true;
        }
        break;
      case Source::PointerButton:
        if (frame.pointerHeld) {
          value += b.scale;
          anyHeld = true;
        }
        break;
      case Source::PointerDelta:
        // Movement and scroll never set anyHeld, so on their own they cannot activate a button.
        value += frame.pointerDelta * b.scale;
        break;
      case Source::Scroll:
        value += frame.scroll * b.scale;
        break;
    }
  }
  // A button is active while something bound to it is held, even if opposite keys cancel out.
  const bool nowActive = type_ == Type::Button ? anyHeld : value != Vec2(0.0f, 0.0f);
  const Vec2 before = value_;
  value_ = value;
  if (nowActive && !active_) {
    // Set before reporting, so a callback that asks active() gets the new state.
    active_ = true;
    Report(ActionPhase::Started);
    Report(ActionPhase::Performed);
  } else if (nowActive && type_ == Type::Value && value != before) {
    Report(ActionPhase::Performed);
  } else if (!nowActive && active_) {
    // A Value action with W at (0, 1) held ends here when S at (0, -1) joins it, as the sum is (0,
    // 0).
    active_ = false;
    Report(ActionPhase::Canceled);
  }
}

void InputAction::Reset() {
  value_ = Vec2(0.0f, 0.0f);
  if (active_) {
    active_ = false;
    Report(ActionPhase::Canceled);
  }
}

InputAction& ActionMap::Add(std::string name, InputAction::Type type) {
  actions_.push_back(std::make_unique<InputAction>(std::move(name), type));
  return *actions_.back();
}

InputAction* ActionMap::Find(std::string_view name) {
  for (auto& a : actions_) {
    if (a->name() == name) return a.get();
  }
  return nullptr;
}

void ActionMap::SetEnabled(bool enabled) {
  // A key still held when the map is enabled again starts its action afresh, because Reset cleared
  // active_.
  if (enabled_ && !enabled) {
    for (auto& a : actions_) a->Reset();
  }
  enabled_ = enabled;
}

void ActionMap::Update(const InputFrame& frame) {
  if (!enabled_) return;
  for (auto& a : actions_) a->Update(frame);
}

}  // namespace horde
