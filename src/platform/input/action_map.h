#pragma once
// Named actions bound to keys and the mouse, for the weapon kit's optional entry points. Each
// action reports phases like an input-system action: Started when it becomes active, Performed
// with its value (a button: on the press; a value: whenever the value changes while active) and
// Canceled when it goes back to rest.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_frame.h"

namespace horde {

enum class ActionPhase { Waiting, Started, Performed, Canceled };

struct ActionContext {
  ActionPhase phase = ActionPhase::Waiting;
  Vec2 value{0.0f, 0.0f};
  bool started() const { return phase == ActionPhase::Started; }
  bool performed() const { return phase == ActionPhase::Performed; }
  bool canceled() const { return phase == ActionPhase::Canceled; }
  float ReadFloat() const { return value.x; }  // one-axis actions and buttons use x
  Vec2 ReadVector2() const { return value; }
};

class InputAction {
 public:
  enum class Type { Button, Value };
  using Callback = std::function<void(const ActionContext&)>;

  InputAction(std::string name, Type type) : name_(std::move(name)), type_(type) {}

  // Each binding adds `scale` (times the source's amount) to the action's value while active:
  // WASD as a 2-vector is four keys with scales (0,1), (-1,0), (0,-1), (1,0).
  InputAction& BindKey(std::string_view key, Vec2 scale = {1.0f, 0.0f});
  InputAction& BindPointerButton(Vec2 scale = {1.0f, 0.0f});
  InputAction& BindPointerDelta(Vec2 scale = {1.0f, 1.0f});
  InputAction& BindScroll(Vec2 scale = {1.0f, 1.0f});
  // Called once for every phase the action passes through.
  InputAction& OnPhase(Callback callback);

  const std::string& name() const { return name_; }
  Type type() const { return type_; }
  bool active() const { return active_; }
  Vec2 value() const { return value_; }
  // The last phase reached this frame, Waiting when nothing happened.
  ActionPhase phaseThisFrame() const { return phase_; }

  void Update(const InputFrame& frame);
  // Back to rest, reporting Canceled if it was active.
  void Reset();

 private:
  enum class Source { Key, PointerButton, PointerDelta, Scroll };
  struct Binding {
    Source source;
    int key;
    Vec2 scale;
  };
  void Report(ActionPhase phase);

  std::string name_;
  Type type_;
  std::vector<Binding> bindings_;
  std::vector<Callback> callbacks_;
  bool active_ = false;
  Vec2 value_{0.0f, 0.0f};
  ActionPhase phase_ = ActionPhase::Waiting;
};

class ActionMap {
 public:
  // Actions live as long as the map; references stay valid.
  InputAction& Add(std::string name, InputAction::Type type);
  InputAction* Find(std::string_view name);
  void SetEnabled(bool enabled);  // disabling cancels every active action
  bool enabled() const { return enabled_; }
  void Update(const InputFrame& frame);

 private:
  std::vector<std::unique_ptr<InputAction>> actions_;
  bool enabled_ = true;
};

}  // namespace horde
