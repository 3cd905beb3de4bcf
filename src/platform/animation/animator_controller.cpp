/*
 * Describes the controller's data structures to the reflection system, then turns loaded or
 * hand-filled controller data into a checked and indexed form. Prepare runs the second part: it
 * indexes the parameters by name hash, then passes each layer to the file-local Preparer, which
 * handles states before transitions because transitions are resolved against state hashes. The
 * results are stored as hashes and vector indices beside the authored fields, and pose tracks from
 * different states and layers share one target list. The first problem found ends the run with a
 * message in the caller's error string and leaves the controller unprepared.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace horde {

std::string ParameterTypeText(AnimatorParameterType type) {
  std::string text = EnumName(type);
  // The cast to unsigned char matters because std::tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Members that Prepare fills, such as hash here, are left out of the described fields, in this
// struct and in those below. They are derived from the authored data and computed again on each
// Prepare.
HORDE_DEFINE_STRUCT(AnimatorParameter)
void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& b) {
  b.Field("name", &AnimatorParameter::name)
      .Field("type", &AnimatorParameter::type)
      .Field("defaultFloat", &AnimatorParameter::defaultFloat)
      .Field("defaultInt", &AnimatorParameter::defaultInt)
      .Field("defaultBool", &AnimatorParameter::defaultBool);
}

HORDE_DEFINE_STRUCT(AnimatorCondition)
void AnimatorCondition::Describe(TypeBuilder<AnimatorCondition>& b) {
  b.Field("parameter", &AnimatorCondition::parameter)
      .Field("mode", &AnimatorCondition::mode)
      .Field("threshold", &AnimatorCondition::threshold);
}

// exitTime has a lower bound but no upper one, unlike the 0 to 1 range of event and key times, so
// a value such as 2.5 lies within the described range.
HORDE_DEFINE_STRUCT(AnimatorTransition)
void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& b) {
  b.Field("from", &AnimatorTransition::from)
      .Field("anyState", &AnimatorTransition::anyState)
      .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf)
      .Field("to", &AnimatorTransition::to)
      .Field("conditions", &AnimatorTransition::conditions)
      .Field("duration", &AnimatorTransition::duration, {.min = 0.0})
      .Field("fixedDuration", &AnimatorTransition::fixedDuration)
      .Field("hasExitTime", &AnimatorTransition::hasExitTime)
      .Field("exitTime", &AnimatorTransition::exitTime, {.min = 0.0})
      .Field("offset", &AnimatorTransition::offset, {.min = 0.0});
}

HORDE_DEFINE_STRUCT(AnimationEvent)
void AnimationEvent::Describe(TypeBuilder<AnimationEvent>& b) {
  b.Field("time", &AnimationEvent::time, {.min = 0.0, .max = 1.0})
      .Field("function", &AnimationEvent::function)
      .Field("intParameter", &AnimationEvent::intParameter)
      .Field("floatParameter", &AnimationEvent::floatParameter)
      .Field("stringParameter", &AnimationEvent::stringParameter);
}

HORDE_DEFINE_STRUCT(PoseKey)
void PoseKey::Describe(TypeBuilder<PoseKey>& b) {
  b.Field("time", &PoseKey::time, {.min = 0.0, .max = 1.0})
      .Field("position", &PoseKey::position)
      .Field("rotation", &PoseKey::rotation);
}

HORDE_DEFINE_STRUCT(PoseTrack)
void PoseTrack::Describe(TypeBuilder<PoseTrack>& b) {
  b.Field("path", &PoseTrack::path)
      .Field("writePosition", &PoseTrack::writePosition)
      .Field("writeRotation", &PoseTrack::writeRotation)
      .Field("keys", &PoseTrack::keys);
}

HORDE_DEFINE_STRUCT(BlendMotion)
void BlendMotion::Describe(TypeBuilder<BlendMotion>& b) {
  b.Field("threshold", &BlendMotion::threshold).Field("pose", &BlendMotion::pose);
}

HORDE_DEFINE_STRUCT(BehaviourField)
void BehaviourField::Describe(TypeBuilder<BehaviourField>& b) {
  b.Field("name", &BehaviourField::name).Field("value", &BehaviourField::value);
}

HORDE_DEFINE_STRUCT(StateBehaviourRef)
void StateBehaviourRef::Describe(TypeBuilder<StateBehaviourRef>& b) {
  b.Field("type", &StateBehaviourRef::type).Field("fields", &StateBehaviourRef::fields);
}

HORDE_DEFINE_STRUCT(AnimatorState)
void AnimatorState::Describe(TypeBuilder<AnimatorState>& b) {
  b.Field("name", &AnimatorState::name)
      .Field("length", &AnimatorState::length, {.min = 0.0})
      .Field("speed", &AnimatorState::speed, {.min = 0.0})
      .Field("loop", &AnimatorState::loop)
      .Field("speedParameter", &AnimatorState::speedParameter)
      .Field("events", &AnimatorState::events)
      .Field("behaviours", &AnimatorState::behaviours)
      .Field("pose", &AnimatorState::pose)
      .Field("blendParameter", &AnimatorState::blendParameter)
      .Field("blend", &AnimatorState::blend);
}

HORDE_DEFINE_STRUCT(AnimatorLayer)
void AnimatorLayer::Describe(TypeBuilder<AnimatorLayer>& b) {
  b.Field("name", &AnimatorLayer::name)
      .Field("weight", &AnimatorLayer::weight, {.min = 0.0, .max = 1.0})
      .Field("defaultState", &AnimatorLayer::defaultState)
      .Field("states", &AnimatorLayer::states)
      .Field("transitions", &AnimatorLayer::transitions);
}

HORDE_DEFINE_STRUCT(AnimatorController)
void AnimatorController::Describe(TypeBuilder<AnimatorController>& b) {
  b.Field("parameters", &AnimatorController::parameters).Field("layers", &AnimatorController::layers);
}

// Scans the hashes that Preparer::State stores, so a state can be found only once its hash is set.
// Layer refuses two states with equal hashes, so a prepared layer has at most one match.
int AnimatorLayer::FindState(int stateHash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].hash == stateHash) return static_cast<int>(i);
  return -1;
}

// Binary search, valid only once Prepare has sorted parameterIndex_. Stored indices start at 0, so
// the probe (hash, -1) sorts just before the entry with that hash. With entries (-5,1), (7,0),
// (40,2), looking for 7 lands on (7,0) and returns 0; looking for 8 lands on (40,2), whose hash
// differs, and returns -1.
int AnimatorController::FindParameter(int nameHash) const {
  auto it = std::lower_bound(parameterIndex_.begin(), parameterIndex_.end(), std::make_pair(nameHash, -1));
  return it != parameterIndex_.end() && it->first == nameHash ? it->second : -1;
}

int AnimatorController::FindLayer(int nameHash) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].hash == nameHash) return static_cast<int>(i);
  return -1;
}

namespace {

// Decides whether a condition mode can be applied to a parameter type. Greater on a Float passes,
// while Equals on a Float is refused because equality is limited to Int.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  using M = AnimatorConditionMode;
  using T = AnimatorParameterType;
  switch (mode) {
    case M::If:
    case M::IfNot:
      return type == T::Bool || type == T::Trigger;
    case M::Greater:
    case M::Less:
      return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual:
      return type == T::Int;
  }
  return false;
}

// Sets one reflected field of a behaviour from its text in the controller.
bool SetBehaviourField(void* object, const FieldInfo& f, const std::string& text, std::string& error) {
  // The address is untyped, so each case below must cast to the type that its field kind stands
  // for.
  void* p = f.PtrIn(object);
  char* end = nullptr;
  switch (f.kind) {
    case FieldKind::Bool:
      // The match is exact and case-sensitive: "True" or "yes" ends in the error. The comma
      // expression there assigns the message first and then returns false.
      if (text == "true" || text == "1")
        *static_cast<bool*>(p) = true;
      else if (text == "false" || text == "0")
        *static_cast<bool*>(p) = false;
      else
        return error = "expected true or false, got '" + text + "'", false;
      return true;
    case FieldKind::Int: {
      long v = std::strtol(text.c_str(), &end, 10);
      // strtol leaves end at the first character it could not use, so "12a" is refused. Empty text
      // needs its own test, because end then points at the terminator and looks like a complete
      // parse.
      if (text.empty() || *end) return error = "expected an integer, got '" + text + "'", false;
      *static_cast<int*>(p) = static_cast<int>(v);
      return true;
    }
    case FieldKind::Float: {
      float v = std::strtof(text.c_str(), &end);
      if (text.empty() || *end) return error = "expected a number, got '" + text + "'", false;
      *static_cast<float*>(p) = v;
      return true;
    }
    case FieldKind::String:
      *static_cast<std::string*>(p) = text;
      return true;
    case FieldKind::Enum:
      // The name is tried first, then a decimal number, which is accepted only if the enumeration
      // has a name for it. Both paths store through an int pointer, so a reflected enum has to be
      // as wide as int.
      if (auto v = f.enumInfo->ValueOf(text)) {
        *static_cast<int*>(p) = *v;
        return true;
      }
      if (long v = std::strtol(text.c_str(), &end, 10);
          !text.empty() && !*end && f.enumInfo->NameOf(static_cast<int>(v))) {
        *static_cast<int*>(p) = static_cast<int>(v);
        return true;
      }
      return error = "'" + text + "' is not a value of this enumeration", false;
    // Kinds without a text form here, such as nested structures, are refused with the kind's name
    // in the message.
    default:
      return error = std::string("a ") + FieldKindName(f.kind) + " field cannot be set here", false;
  }
}

// Holds references to the controller and to the caller's error string for the length of one
// Prepare call. Its bool methods return false once error has been written, and callers pass that
// straight up.
struct Preparer {
  AnimatorController& c;
  std::string& error;

  // Returns false so that a caller can write the message and leave in a single return statement.
  bool Fail(const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
  }

  // Resolves an optional parameter name. The result -1 is ambiguous: an empty name gives it with
  // ok untouched, while an unknown or wrongly typed parameter gives it with ok set to false.
  // Callers therefore set ok to true beforehand and test it, not the index.
  int ParamOfType(const std::string& name, const std::string& where, bool numeric, bool& ok) {
    if (name.empty()) return -1;
    int index = c.FindParameter(AnimatorHash(name));
    if (index < 0) {
      ok = Fail(where, "unknown parameter '" + name + "'");
      return -1;
    }
    auto t = c.parameters[index].type;
    if (numeric && t != AnimatorParameterType::Float && t != AnimatorParameterType::Int) {
      ok = Fail(where, "parameter '" + name + "' is a " + ParameterTypeText(t) + ", expected a float or int");
      return -1;
    }
    return index;
  }

  // Gives each distinct path one entry in poseTargets and merges the channel flags. If one track
  // writes only the position of "Arm" and another only its rotation, both get the same index and
  // the entry ends with both flags true.
  int Target(const std::string& path, const PoseTrack& track) {
    for (size_t i = 0; i < c.poseTargets.size(); ++i)
      if (c.poseTargets[i].path == path) {
        c.poseTargets[i].position |= track.writePosition;
        c.poseTargets[i].rotation |= track.writeRotation;
        return static_cast<int>(i);
      }
    c.poseTargets.push_back({path, track.writePosition, track.writeRotation});
    return static_cast<int>(c.poseTargets.size() - 1);
  }

  // Checks and orders the tracks of one pose and links them to their shared targets. any is only
  // ever raised here, so it can gather the answer over many calls.
  bool Tracks(std::vector<PoseTrack>& tracks, const std::string& where, bool& any) {
    for (auto& track : tracks) {
      std::string w = where + " track '" + track.path + "'";
      if (track.keys.empty()) return Fail(w, "has no keys");
      // Keys may be authored in any order. The stable sort keeps keys with equal times in their
      // authored order.
      std::stable_sort(track.keys.begin(), track.keys.end(),
                       [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; });
      // Authored or blended-by-hand rotations may not have unit length, and a quaternion must have
      // it to be a pure rotation: (2,0,0,0) becomes (1,0,0,0).
      for (auto& k : track.keys) k.rotation = glm::normalize(k.rotation);
      track.target = Target(track.path, track);
      any = true;
    }
    return true;
  }

  // Checks one state and fills its derived members. It needs the parameter index to be complete,
  // but no other state, so states can be handled in any order.
  bool State(AnimatorLayer& layer, AnimatorState& s, bool& anyPose) {
    std::string where = "layer '" + layer.name + "' state '" + s.name + "'";
    if (s.name.empty()) return Fail("layer '" + layer.name + "'", "a state has no name");
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (!(s.length > 0.0f)) return Fail(where, "length must be above 0");
    s.hash = AnimatorHash(s.name);
    bool ok = true;
    s.speedParameterIndex = ParamOfType(s.speedParameter, where, true, ok);
    if (!ok) return false;
    s.blendParameterIndex = ParamOfType(s.blendParameter, where, true, ok);
    if (!ok) return false;
    if (!s.blendParameter.empty() && s.blend.empty()) return Fail(where, "a blend state needs motions");
    // Events end up in ascending time, and events at the same time keep their authored order.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (auto& e : s.events) {
      if (e.function.empty()) return Fail(where, "an event has no function");
      // The first value that is set decides the kind of the argument: string, then int, then
      // float. An event with string "Left" and int 3 gets a String argument whose intValue is also
      // 3, because the numbers are copied in afterwards. With nothing set it keeps the default
      // kind.
      if (!e.stringParameter.empty())
        e.arg = EventArg::String(e.stringParameter);
      else if (e.intParameter != 0)
        e.arg = EventArg::Int(e.intParameter);
      else if (e.floatParameter != 0.0f)
        e.arg = EventArg::Float(e.floatParameter);
      else
        e.arg = EventArg{};
      // Every value travels, so an operation taking an int or float reads what was given.
      e.arg.intValue = e.intParameter;
      e.arg.floatValue = e.floatParameter;
      // Receivers gathered while playing belong to the function name as it was before this
      // Prepare, so they are dropped along with the warning flag.
      e.receivers.clear();
      // One entry per component type of the objects that play it, filled at its first firing
      // (mid-fight for an effect first shown there): room for them is made now.
      e.receivers.reserve(16);
      e.warnedNoReceiver = false;
    }
    for (auto& ref : s.behaviours) {
      std::string msg;
      // Each Prepare makes a new instance, so field values set on an earlier one do not carry
      // over. The fields are then looked up by name through the instance's own type information.
      ref.instance = CreateStateBehaviour(ref.type, msg);
      if (!ref.instance) return Fail(where, msg);
      for (const auto& bf : ref.fields) {
        const FieldInfo* f = ref.instance->GetType().FindField(bf.name);
        if (!f) return Fail(where + " behaviour " + ref.type, "unknown field '" + bf.name + "'");
        if (!SetBehaviourField(ref.instance->ReflectedObject(), *f, bf.value, msg))
          return Fail(where + " behaviour " + ref.type + " field '" + bf.name + "'", msg);
      }
    }
    // Just the pose source in use is processed. When the state has motions, its own pose tracks
    // are neither checked nor given targets.
    if (s.blend.empty()) {
      if (!Tracks(s.pose, where, anyPose)) return false;
    } else {
      // Sorting puts neighbouring thresholds side by side: motions authored at 1, 0, 0.5 become 0,
      // 0.5, 1.
      std::stable_sort(s.blend.begin(), s.blend.end(),
                       [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
      for (auto& m : s.blend)
        if (!Tracks(m.pose, where + " blend motion", anyPose)) return false;
    }
    return true;
  }

  // Links a condition to its parameter by index. Unlike in ParamOfType, the name is required, so
  // an empty one gets no pass.
  bool Condition(AnimatorCondition& cond, const std::string& where) {
    int index = c.FindParameter(AnimatorHash(cond.parameter));
    if (index < 0) return Fail(where, "unknown parameter '" + cond.parameter + "'");
    auto type = c.parameters[index].type;
    if (!ModeFits(cond.mode, type))
      return Fail(where, std::string("condition mode ") +
                             EnumTraits<AnimatorConditionMode>::Info().NameOf(static_cast<int>(cond.mode))->c_str() +
                             " does not fit " + ParameterTypeText(type) + " parameter '" + cond.parameter + "'");
    cond.parameterIndex = index;
    return true;
  }

  bool Layer(AnimatorLayer& layer) {
    std::string where = "layer '" + layer.name + "'";
    if (layer.name.empty()) return Fail("layers", "a layer has no name");
    if (layer.states.empty()) return Fail(where, "has no states");
    layer.hash = AnimatorHash(layer.name);
    // Reset first because State can only raise it; otherwise a layer whose tracks were removed
    // would still count as animating a pose after a second Prepare.
    layer.animatesPose = false;
    for (size_t i = 0; i < layer.states.size(); ++i) {
      if (!State(layer, layer.states[i], layer.animatesPose)) return false;
      // Filled again by the transition loop below; without the clear, a second Prepare would list
      // each transition twice.
      layer.states[i].transitions.clear();
      // Compares with earlier states only, since later ones do not have their hash from this run
      // yet. The test is on hashes, so two different names that happen to collide are refused too.
      for (size_t j = 0; j < i; ++j)
        if (layer.states[j].hash == layer.states[i].hash)
          return Fail(where, "two states are named '" + layer.states[i].name + "'");
    }
    layer.defaultIndex = 0;
    if (!layer.defaultState.empty()) {
      layer.defaultIndex = layer.FindState(AnimatorHash(layer.defaultState));
      if (layer.defaultIndex < 0) return Fail(where, "unknown default state '" + layer.defaultState + "'");
    }
    layer.anyStateTransitions.clear();
    for (size_t i = 0; i < layer.transitions.size(); ++i) {
      auto& t = layer.transitions[i];
      std::string tw =
          where + " transition " + (t.anyState ? std::string("Any State") : "'" + t.from + "'") + " -> '" + t.to + "'";
      // All state hashes of the layer are set by now, so a transition may name a state declared
      // anywhere in the same layer. States of other layers are not searched.
      t.toIndex = layer.FindState(AnimatorHash(t.to));
      if (t.toIndex < 0) return Fail(tw, "unknown destination state");
      if (!t.anyState) {
        t.fromIndex = layer.FindState(AnimatorHash(t.from));
        if (t.fromIndex < 0) return Fail(tw, "unknown source state");
      }
      // Without an exit time or a condition the transition would fire every frame.
      if (!t.hasExitTime && t.conditions.empty()) return Fail(tw, "needs a condition or an exit time");
      for (auto& cond : t.conditions)
        if (!Condition(cond, tw)) return false;
      // The lists hold indices into layer.transitions, in authored order. Reordering or erasing
      // transitions afterwards makes them wrong until Prepare runs again.
      if (t.anyState)
        layer.anyStateTransitions.push_back(static_cast<int>(i));
      else
        layer.states[t.fromIndex].transitions.push_back(static_cast<int>(i));
    }
    return true;
  }
};

}  // namespace

bool AnimatorController::Prepare(std::string& error) {
  // Cleared before any check, so a failure at any point leaves prepared() false even if an earlier
  // run had succeeded. Members already derived for earlier layers are not rolled back.
  prepared_ = false;
  poseTargets.clear();
  parameterIndex_.clear();
  if (layers.empty()) {
    error = "a controller needs at least one layer";
    return false;
  }
  Preparer p{*this, error};
  // Parameters first: states and transitions refer to them.
  for (size_t i = 0; i < parameters.size(); ++i) {
    auto& param = parameters[i];
    if (param.name.empty()) return p.Fail("parameters", "a parameter has no name");
    param.hash = AnimatorHash(param.name);
    // A linear scan, because the index is still unsorted while it is being filled and
    // FindParameter cannot be used until the sort below.
    for (auto& entry : parameterIndex_)
      if (entry.first == param.hash) return p.Fail("parameters", "two parameters are named '" + param.name + "'");
    parameterIndex_.emplace_back(param.hash, static_cast<int>(i));
  }
  std::sort(parameterIndex_.begin(), parameterIndex_.end());
  for (size_t i = 0; i < layers.size(); ++i) {
    if (!p.Layer(layers[i])) return false;
    // Layer hashes are set by p.Layer just above, so each layer is compared with those before it,
    // and the first repeated name ends the run.
    for (size_t j = 0; j < i; ++j)
      if (layers[j].hash == layers[i].hash) return p.Fail("layers", "two layers are named '" + layers[i].name + "'");
  }
  prepared_ = true;
  return true;
}

}  // namespace horde
