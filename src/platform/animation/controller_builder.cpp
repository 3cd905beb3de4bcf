/*
 * Builds an animator controller in code through chained calls. The calls carry an implicit
 * position: layer-level calls act on the last layer added, and events, behaviours, tracks and
 * motions act on that layer's last state, so the order of calls decides where data lands. Little
 * is checked along the way; names stay plain text until Build runs Prepare, which resolves them
 * and reports the first mistake. On success Build hands the controller to the caller, which ends
 * the builder's use.
 */
#include "platform/animation/controller_builder.h"

#include "platform/core/log.h"

namespace horde {

ControllerBuilder::ControllerBuilder(std::string id) : controller_(std::make_unique<AnimatorController>()) {
  controller_->id = std::move(id);
}

namespace {
AnimatorParameter MakeParameter(const std::string& name, AnimatorParameterType type) {
  AnimatorParameter p;
  p.name = name;
  p.type = type;
  return p;
}
AnimatorCondition MakeCondition(const std::string& parameter, AnimatorConditionMode mode, float threshold) {
  AnimatorCondition c;
  c.parameter = parameter;
  c.mode = mode;
  c.threshold = threshold;
  return c;
}
}  // namespace

// The parameter calls append first and then set the one default that matches the type. A repeated
// or empty name is accepted here and refused in Build.
ControllerBuilder& ControllerBuilder::Float(const std::string& name, float value) {
  controller_->parameters.push_back(MakeParameter(name, AnimatorParameterType::Float));
  controller_->parameters.back().defaultFloat = value;
  return *this;
}
ControllerBuilder& ControllerBuilder::Int(const std::string& name, int value) {
  controller_->parameters.push_back(MakeParameter(name, AnimatorParameterType::Int));
  controller_->parameters.back().defaultInt = value;
  return *this;
}
ControllerBuilder& ControllerBuilder::Bool(const std::string& name, bool value) {
  controller_->parameters.push_back(MakeParameter(name, AnimatorParameterType::Bool));
  controller_->parameters.back().defaultBool = value;
  return *this;
}
ControllerBuilder& ControllerBuilder::Trigger(const std::string& name) {
  controller_->parameters.push_back(MakeParameter(name, AnimatorParameterType::Trigger));
  return *this;
}

ControllerBuilder& ControllerBuilder::Layer(const std::string& name, float weight) {
  AnimatorLayer layer;
  layer.name = name;
  layer.weight = weight;
  controller_->layers.push_back(std::move(layer));
  return *this;
}

// Creates "Base Layer" on first use, so a controller with one layer needs no Layer call. The
// reference is good until another layer is added, which may move the vector's storage.
AnimatorLayer& ControllerBuilder::CurrentLayer() {
  if (controller_->layers.empty()) Layer("Base Layer");
  return controller_->layers.back();
}

// The new state becomes the target of the Event, Behaviour, Track, BlendBy and Motion calls that
// follow, until the next State or Layer call.
ControllerBuilder& ControllerBuilder::State(const std::string& name, float length, bool loop, float speed) {
  AnimatorState s;
  s.name = name;
  s.length = length;
  s.loop = loop;
  s.speed = speed;
  CurrentLayer().states.push_back(std::move(s));
  return *this;
}

// Requires a state in the current layer, since back() on an empty vector is undefined. After a
// Layer call, State must therefore come before any call that edits a state.
AnimatorState& ControllerBuilder::LastState() {
  return CurrentLayer().states.back();
}

ControllerBuilder& ControllerBuilder::Event(float time, const std::string& function) {
  AnimationEvent e;
  e.time = time;
  e.function = function;
  LastState().events.push_back(std::move(e));
  return *this;
}
// Event appends the entry and the value is then written to it, so the two steps must stay in this
// order. A value of 0 counts as unset when Prepare picks the argument's kind, though intValue
// still holds 0.
ControllerBuilder& ControllerBuilder::EventInt(float time, const std::string& function, int value) {
  Event(time, function);
  LastState().events.back().intParameter = value;
  return *this;
}
ControllerBuilder& ControllerBuilder::EventFloat(float time, const std::string& function, float value) {
  Event(time, function);
  LastState().events.back().floatParameter = value;
  return *this;
}
ControllerBuilder& ControllerBuilder::EventString(float time, const std::string& function, const std::string& value) {
  Event(time, function);
  LastState().events.back().stringParameter = value;
  return *this;
}

// Type and field names are plain text here; a misspelt one shows up when Prepare creates the
// instance and looks up its fields.
ControllerBuilder& ControllerBuilder::Behaviour(const std::string& type, std::vector<BehaviourField> fields) {
  StateBehaviourRef ref;
  ref.type = type;
  ref.fields = std::move(fields);
  LastState().behaviours.push_back(std::move(ref));
  return *this;
}

// Tracks go to the state's own pose until the first Motion call, and to the latest motion after
// it. For Motion(0), Track(a), Motion(1), Track(b), the motion at 0 gets a and the motion at 1
// gets b. A track added before the first Motion lands in pose, which a blend state does not read.
std::vector<PoseTrack>& ControllerBuilder::CurrentTracks() {
  AnimatorState& s = LastState();
  return s.blend.empty() ? s.pose : s.blend.back().pose;
}

ControllerBuilder& ControllerBuilder::Track(const std::string& path, std::vector<PoseKey> keys, bool writePosition,
                                            bool writeRotation) {
  PoseTrack t;
  t.path = path;
  t.keys = std::move(keys);
  t.writePosition = writePosition;
  t.writeRotation = writeRotation;
  CurrentTracks().push_back(std::move(t));
  return *this;
}

// Must be paired with at least one Motion on the same state, or Prepare refuses the state.
ControllerBuilder& ControllerBuilder::BlendBy(const std::string& parameter) {
  LastState().blendParameter = parameter;
  return *this;
}

// Thresholds may be given in any order because Prepare sorts them, but a motion's tracks must
// follow it before the next Motion call.
ControllerBuilder& ControllerBuilder::Motion(float threshold) {
  BlendMotion m;
  m.threshold = threshold;
  LastState().blend.push_back(std::move(m));
  return *this;
}

// Both states are named, not looked up, so they may be added later, provided they end up in this
// same layer.
ControllerBuilder& ControllerBuilder::Transition(const std::string& from, const std::string& to,
                                                 std::vector<AnimatorCondition> conditions, float duration) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  t.duration = duration;
  CurrentLayer().transitions.push_back(std::move(t));
  return *this;
}

// Appends an ordinary transition and then marks it as the last one. The conditions may be empty
// here, because an exit time alone satisfies Prepare.
ControllerBuilder& ControllerBuilder::ExitTransition(const std::string& from, const std::string& to, float exitTime,
                                                     float duration, std::vector<AnimatorCondition> conditions) {
  Transition(from, to, std::move(conditions), duration);
  LastTransition().hasExitTime = true;
  LastTransition().exitTime = exitTime;
  return *this;
}

ControllerBuilder& ControllerBuilder::AnyTransition(const std::string& to, std::vector<AnimatorCondition> conditions,
                                                    float duration, bool canTransitionToSelf) {
  // The source name is left empty, so anyState has to be set afterwards; without it Prepare would
  // look for a source state with an empty name.
  Transition({}, to, std::move(conditions), duration);
  LastTransition().anyState = true;
  LastTransition().canTransitionToSelf = canTransitionToSelf;
  return *this;
}

AnimatorTransition& ControllerBuilder::LastTransition() {
  return CurrentLayer().transitions.back();
}

// On failure the message is logged, copied to error if given, and the controller stays in the
// builder. On success error is left untouched and controller_ becomes null, so no further building
// call may be made on this builder.
std::unique_ptr<AnimatorController> ControllerBuilder::Build(std::string* error) {
  std::string message;
  if (!controller_->Prepare(message)) {
    Log::Error("Controller '" + controller_->id + "': " + message);
    if (error) *error = message;
    return nullptr;
  }
  return std::move(controller_);
}

AnimatorCondition ControllerBuilder::If(const std::string& p) {
  return MakeCondition(p, AnimatorConditionMode::If, 0);
}
AnimatorCondition ControllerBuilder::IfNot(const std::string& p) {
  return MakeCondition(p, AnimatorConditionMode::IfNot, 0);
}
AnimatorCondition ControllerBuilder::Greater(const std::string& p, float v) {
  return MakeCondition(p, AnimatorConditionMode::Greater, v);
}
AnimatorCondition ControllerBuilder::Less(const std::string& p, float v) {
  return MakeCondition(p, AnimatorConditionMode::Less, v);
}
// The threshold is stored as a float, which holds whole numbers exactly up to 16777216; 16777217
// would be stored as 16777216.
AnimatorCondition ControllerBuilder::Equals(const std::string& p, int v) {
  return MakeCondition(p, AnimatorConditionMode::Equals, static_cast<float>(v));
}
AnimatorCondition ControllerBuilder::NotEqual(const std::string& p, int v) {
  return MakeCondition(p, AnimatorConditionMode::NotEqual, static_cast<float>(v));
}

}  // namespace horde
