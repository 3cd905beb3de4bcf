/*
 * Runs one state machine per layer and turns it into events, behaviour calls and child transforms.
 * Calls bind lazily through EnsureBound, which sizes params_ and layers_ to match the controller's
 * lists, so one index serves both sides. Update first moves every layer on, gathering entries and
 * events in effects_, then writes the pose, and last runs what it gathered. Play and cross-fade
 * calls from code only change the layer and mark its entry as pending; the next Update queues the
 * effects.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animation/animation_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Animator)
void Animator::Describe(TypeBuilder<Animator>& b) {
  b.Field("controller", &Animator::controller).Field("unscaledTime", &Animator::unscaledTime);
}

namespace {

// q and -q are the same rotation, so a negative dot product means the blend would take the long
// way round; flipping one side keeps it on the short arc. Normalising restores the unit length
// that the weighted sum loses.
Quat Nlerp(const Quat& a, Quat b, float t) {
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(a * (1.0f - t) + b * t);
}

// Writes only the channels a track animates, so everything else keeps what the caller put in the
// buffers. A track needs at least one key, with keys in time order. Before the first key and after
// the last one the nearest key holds. With keys at 0, 0.5 and 1 and t = 0.6, i stops at 1 and f is
// 0.1 / 0.5 = 0.2.
void ApplyTracks(const std::vector<PoseTrack>& tracks, float t, std::vector<Vec3>& position,
                 std::vector<Quat>& rotation) {
  for (const PoseTrack& track : tracks) {
    const auto& keys = track.keys;
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    Vec3 p = keys[i].position;
    Quat r = keys[i].rotation;
    if (i + 1 < keys.size() && t > keys[i].time) {
      float span = keys[i + 1].time - keys[i].time;
      float f = span > 0.0f ? (t - keys[i].time) / span : 1.0f;
      p = glm::mix(p, keys[i + 1].position, f);
      r = Nlerp(r, keys[i + 1].rotation, f);
    }
    if (track.writePosition) position[track.target] = p;
    if (track.writeRotation) rotation[track.target] = r;
  }
}

// Moves the first pose towards the second by f, in place: 0 leaves it, 1 replaces it. The four
// lists must be equally long.
void Blend(std::vector<Vec3>& pos, std::vector<Quat>& rot, const std::vector<Vec3>& toPos,
           const std::vector<Quat>& toRot, float f) {
  for (size_t i = 0; i < pos.size(); ++i) {
    pos[i] = glm::mix(pos[i], toPos[i], f);
    rot[i] = Nlerp(rot[i], toRot[i], f);
  }
}

}  // namespace

// ---- binding ----

bool Animator::EnsureBound() {
  // Comparing pointers makes this cheap enough to call from every accessor, and it catches a
  // controller field that was assigned directly. After a true result, bound_, params_ and layers_
  // agree.
  const AnimatorController* c = controller.Get();
  if (c == bound_) return c != nullptr;
  if (c && !c->prepared()) {
    WarnOnce(0, "Animator on '" + gameObject().name + "': controller '" + c->id + "' was never prepared");
    // bound_ stays on the earlier controller here, so a later call tries again once the new one is
    // prepared.
    return false;
  }
  const AnimatorController* previous = bound_;
  bound_ = c;
  if (c) Bind(previous);
  return c != nullptr;
}

void Animator::SetController(const AnimatorController* newController) {
  // Binding the outgoing controller first matters when it was assigned but not used yet: without
  // it there would be no previous values to carry over. The second call binds the new one at once.
  EnsureBound();
  controller = AssetRef<AnimatorController>(newController);
  EnsureBound();
}

void Animator::Bind(const AnimatorController* previous) {
  const AnimatorController& c = *bound_;
  // The previous values move to scratch buffers kept between binds, so a rebind reuses the memory.
  std::vector<ParameterValue>& oldParams = oldParams_;
  std::vector<LayerRuntime>& oldLayers = oldLayers_;
  oldParams.swap(params_);
  oldLayers.swap(layers_);
  params_.assign(c.parameters.size(), {});
  layers_.assign(c.layers.size(), {});
  // Defaults go in first, so whatever finds no match below is already in its entry state.
  ResetToEntry();
  if (previous) {
    for (size_t i = 0; i < c.parameters.size(); ++i) {
      // Parameters match by hash and type, whatever their position. The whole value is copied, so
      // a set trigger stays set and a damped float keeps its velocity.
      int j = previous->FindParameter(c.parameters[i].hash);
      if (j >= 0 && previous->parameters[j].type == c.parameters[i].type && j < static_cast<int>(oldParams.size()))
        params_[i] = oldParams[j];
    }
    for (size_t i = 0; i < c.layers.size(); ++i) {
      int j = previous->FindLayer(c.layers[i].hash);
      // A layer without a namesake falls back to the old layer at the same position.
      if (j < 0 && i < previous->layers.size()) j = static_cast<int>(i);
      if (j < 0 || j >= static_cast<int>(oldLayers.size())) continue;
      const LayerRuntime& old = oldLayers[j];
      // A running cross-fade is not carried over: its destination becomes the playing state, as
      // that is where the layer was heading.
      const StateInstance& playing = old.inTransition ? old.next : old.current;
      if (playing.state < 0) continue;
      int s = c.layers[i].FindState(previous->layers[j].states[playing.state].hash);
      if (s < 0) continue;
      LayerRuntime& lr = layers_[i];
      lr.current = {s, playing.time, playing.time};
      // The state goes on playing rather than starting, so its entry behaviours must not run a
      // second time. Setting both times equal also keeps the next event window from reaching back.
      lr.entryPending = false;
      lr.weight = i == 0 ? 1.0f : old.weight;
    }
  }
  // Bindings still follow the old controller's targets, so the next Update resolves them before it
  // poses anything.
  targetsResolved_ = false;
  effects_.reserve(16);
}

// Needs params_ and layers_ already sized for bound_. It clears running fades and marks every
// layer's default state as a fresh entry, so its behaviours and its events at time 0 run in the
// next Update.
void Animator::ResetToEntry() {
  const AnimatorController& c = *bound_;
  for (size_t i = 0; i < c.parameters.size(); ++i) {
    const AnimatorParameter& p = c.parameters[i];
    params_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool, 0.0f};
  }
  for (size_t i = 0; i < c.layers.size(); ++i) {
    LayerRuntime& lr = layers_[i];
    lr = {};
    lr.current = {c.layers[i].defaultIndex, 0.0f, 0.0f};
    lr.entryPending = true;
    lr.weight = i == 0 ? 1.0f : c.layers[i].weight;
  }
}

void Animator::ResolveTargets() {
  targetsResolved_ = true;
  const auto& targets = bound_->poseTargets;
  // The old bindings go to a scratch buffer kept between resolves: a pooled object shown again
  // resolves its targets without touching the heap.
  std::vector<PoseBinding>& old = oldBindings_;
  old.swap(bindings_);
  bindings_.assign(targets.size(), {});
  for (size_t i = 0; i < targets.size(); ++i) {
    GameObject* obj = targets[i].path.empty() ? &gameObject() : gameObject().Find(targets[i].path);
    if (!obj) {
      (LogLine() << "Animator on '" << gameObject().name << "': no child '" << targets[i].path << "' for its pose")
          .Warn();
      // The slot stays with an empty handle, which keeps bindings_ parallel to poseTargets;
      // ApplyPose passes over it.
      continue;
    }
    PoseBinding& b = bindings_[i];
    b.object = Handle<GameObject>(obj);
    b.restPosition = obj->transform().localPosition();
    b.restRotation = obj->transform().localRotation();
    // The rest pose is what the rig had before any animator moved it.
    for (const PoseBinding& o : old)
      if (o.object.Get() == obj) {
        // The current transform may already hold an animated pose, and taking that as rest would
        // make the offset permanent. An object that was bound before therefore keeps its first
        // recorded rest values.
        b.restPosition = o.restPosition;
        b.restRotation = o.restRotation;
      }
  }
  for (PoseBuffer* buf : {&accum_, &layerPose_, &nextPose_, &blendA_}) {
    buf->position.assign(targets.size(), Vec3{0.0f});
    buf->rotation.assign(targets.size(), Quat{1.0f, 0.0f, 0.0f, 0.0f});
  }
}

void Animator::ReserveBuffers() {
  // Reads the controller without binding it, so no parameter or layer changes while a level loads.
  const AnimatorController* c = controller.Get();
  if (!c) return;
  // A bind swaps the previous values into the scratch lists and fills the other: reserving the
  // scratch ones is what the first bind finds.
  oldParams_.reserve(c->parameters.size());
  oldLayers_.reserve(c->layers.size());
  effects_.reserve(16);
  const size_t n = c->poseTargets.size();
  bindings_.reserve(n);
  oldBindings_.reserve(n);
  for (PoseBuffer* buf : {&accum_, &layerPose_, &nextPose_, &blendA_}) {
    buf->position.reserve(n);
    buf->rotation.reserve(n);
  }
}

void Animator::RebindPose() {
  if (EnsureBound()) ResolveTargets();
}

// ---- parameters ----

void Animator::WarnOnce(int id, const std::string& message) const {
  if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
  warned_.push_back(id);
  Log::Warn(message);
}

// The setters' way to a value: an unknown id or a wrong type warns once and gives null, which the
// setters take as nothing to do. The pointer goes into params_, so it must not be kept past a
// rebind.
Animator::ParameterValue* Animator::Param(int id, std::string_view name, AnimatorParameterType type) {
  if (!EnsureBound()) return nullptr;
  int i = bound_->FindParameter(id);
  // Named only for a warning: a parameter set every frame builds no string.
  auto label = [&] { return name.empty() ? "#" + std::to_string(id) : "'" + std::string(name) + "'"; };
  if (i < 0) {
    WarnOnce(id,
             "Animator on '" + gameObject().name + "': controller '" + bound_->id + "' has no parameter " + label());
    return nullptr;
  }
  if (bound_->parameters[i].type != type) {
    WarnOnce(id, "Animator on '" + gameObject().name + "': parameter " + label() + " is a " +
                     ParameterTypeText(bound_->parameters[i].type) + ", not a " + ParameterTypeText(type));
    return nullptr;
  }
  return &params_[i];
}

// The getters' silent counterpart of Param. The const_cast is needed because a read can be the
// first use after the controller changed, and must then bind.
const Animator::ParameterValue* Animator::Find(int id, AnimatorParameterType type) const {
  if (!const_cast<Animator*>(this)->EnsureBound()) return nullptr;
  int i = bound_->FindParameter(id);
  if (i < 0 || bound_->parameters[i].type != type) return nullptr;
  return &params_[i];
}

// Triggers and bools share the field b; the type check in Param keeps each setter to its own kind.
void Animator::SetTriggerValue(int id, std::string_view name, bool value) {
  if (ParameterValue* p = Param(id, name, AnimatorParameterType::Trigger)) p->b = value;
}
void Animator::SetBoolValue(int id, std::string_view name, bool value) {
  if (ParameterValue* p = Param(id, name, AnimatorParameterType::Bool)) p->b = value;
}
void Animator::SetIntValue(int id, std::string_view name, int value) {
  if (ParameterValue* p = Param(id, name, AnimatorParameterType::Int)) p->i = value;
}

void Animator::SetFloatValue(int id, std::string_view name, float target, float dampTime, float dt) {
  ParameterValue* p = Param(id, name, AnimatorParameterType::Float);
  if (!p) return;
  if (dampTime <= 0.0f) {
    p->f = target;
    // Stale velocity would push the value off course when damping is used again later.
    p->velocity = 0.0f;
    return;
  }
  // With no time passed there is nothing to move, so the value and its velocity stay.
  if (dt <= 0.0f) return;
  // Critically damped spring (the usual closed-form approximation of exp).
  const float omega = 2.0f / dampTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = p->f - target;
  const float temp = (p->velocity + omega * change) * dt;
  p->velocity = (p->velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Both sides are equal when the step went past the target, from above or below, and also when
  // the value was already there. It then lands exactly on the target and stops. p->f must still
  // hold the old value for this test.
  if ((target - p->f > 0.0f) == (out > target)) {
    out = target;
    p->velocity = 0.0f;
  }
  p->f = out;
}

bool Animator::GetTrigger(int id) const {
  const ParameterValue* p = Find(id, AnimatorParameterType::Trigger);
  return p && p->b;
}
bool Animator::GetBool(int id) const {
  const ParameterValue* p = Find(id, AnimatorParameterType::Bool);
  return p && p->b;
}
int Animator::GetInteger(int id) const {
  const ParameterValue* p = Find(id, AnimatorParameterType::Int);
  return p ? p->i : 0;
}
float Animator::GetFloat(int id) const {
  const ParameterValue* p = Find(id, AnimatorParameterType::Float);
  return p ? p->f : 0.0f;
}
bool Animator::HasParameter(int id) const {
  return const_cast<Animator*>(this)->EnsureBound() && bound_->FindParameter(id) >= 0;
}

// ---- states ----

int Animator::ResolveLayerForState(int stateId, int layer, int& stateIndex) const {
  const auto& layers = bound_->layers;
  if (layer >= 0) {
    if (layer >= static_cast<int>(layers.size())) return -1;
    stateIndex = layers[layer].FindState(stateId);
    return stateIndex >= 0 ? layer : -1;
  }
  for (size_t i = 0; i < layers.size(); ++i)
    if ((stateIndex = layers[i].FindState(stateId)) >= 0) return static_cast<int>(i);
  return -1;
}

void Animator::PlayState(int stateId, std::string_view name, int layer, float normalizedTime) {
  if (!EnsureBound()) return;
  int s = -1;
  int l = ResolveLayerForState(stateId, layer, s);
  if (l < 0) {
    WarnOnce(stateId, "Animator on '" + gameObject().name + "': no state '" + std::string(name) + "' on layer " +
                          std::to_string(layer));
    return;
  }
  LayerRuntime& lr = layers_[l];
  // Replaces whatever the layer was doing, a running fade included. As the entry is pending, the
  // next Update does not advance the state and shows it at exactly normalizedTime.
  lr.current = {s, normalizedTime, normalizedTime};
  lr.inTransition = false;
  lr.nextEntryPending = false;
  lr.entryPending = true;
}

void Animator::CrossFadeState(int stateId, std::string_view name, float duration, bool seconds, int layer,
                              float offset) {
  if (!EnsureBound()) return;
  int s = -1;
  int l = ResolveLayerForState(stateId, layer, s);
  if (l < 0) {
    WarnOnce(stateId, "Animator on '" + gameObject().name + "': no state '" + std::string(name) + "' on layer " +
                          std::to_string(layer));
    return;
  }
  // A relative duration scales with the destination's length: 0.25 into a 2 second state blends
  // for 0.5 seconds.
  float length = bound_->layers[l].states[s].length;
  StartCrossFade(l, s, seconds ? duration : duration * length, offset, true);
}

// Calls from code may come at any moment, and Update clears effects_ when it starts, so an entry
// queued here would be lost; it is marked as pending instead. Transitions taken inside Update
// queue theirs directly.
void Animator::StartCrossFade(int layer, int stateIndex, float seconds, float offset, bool fromCode) {
  LayerRuntime& lr = layers_[layer];
  if (lr.inTransition) {
    // Interrupted: the state being entered becomes the one being left.
    lr.current = lr.next;
    // The pending flag moves along with the state, so one that is interrupted before its first
    // update still gets its entry.
    lr.entryPending = lr.entryPending || lr.nextEntryPending;
  }
  lr.nextEntryPending = false;
  // No blend time means a plain switch. This also guarantees a duration above zero whenever
  // inTransition is set, which ApplyPose relies on when it divides by it.
  if (seconds <= 0.0f) {
    lr.current = {stateIndex, offset, offset};
    lr.inTransition = false;
    if (fromCode)
      lr.entryPending = true;
    else
      QueueEntry(layer, lr.current);
    return;
  }
  lr.next = {stateIndex, offset, offset};
  lr.inTransition = true;
  lr.transitionDuration = seconds;
  lr.transitionElapsed = 0.0f;
  if (fromCode)
    lr.nextEntryPending = true;
  else
    QueueEntry(layer, lr.next);
}

// Binds if needed and gives 0 when that fails, so the range checks in the layer accessors reject
// every index and never reach layers_ or a null bound_.
int Animator::GetLayerCount() const {
  return const_cast<Animator*>(this)->EnsureBound() ? static_cast<int>(layers_.size()) : 0;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  if (!const_cast<Animator*>(this)->EnsureBound()) return -1;
  return bound_->FindLayer(Hash(layerName));
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= GetLayerCount()) return 0.0f;
  return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= GetLayerCount()) return;  // the first layer always counts fully
  layers_[layer].weight = math::Clamp01(weight);
}

bool Animator::IsInState(int layer, int stateId) const {
  if (layer < 0 || layer >= GetLayerCount()) return false;
  int s = layers_[layer].current.state;
  return s >= 0 && bound_->layers[layer].states[s].hash == stateId;
}

std::string_view Animator::GetCurrentStateName(int layer) const {
  if (layer < 0 || layer >= GetLayerCount()) return {};
  int s = layers_[layer].current.state;
  return s >= 0 ? std::string_view(bound_->layers[layer].states[s].name) : std::string_view();
}

float Animator::GetNormalizedTime(int layer) const {
  if (layer < 0 || layer >= GetLayerCount()) return 0.0f;
  return layers_[layer].current.time;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < GetLayerCount() && layers_[layer].inTransition;
}

std::string_view Animator::GetNextStateName(int layer) const {
  if (!IsInTransition(layer)) return {};
  return bound_->layers[layer].states[layers_[layer].next.state].name;
}

float Animator::GetNextNormalizedTime(int layer) const {
  return IsInTransition(layer) ? layers_[layer].next.time : 0.0f;
}

// ---- update ----

float Animator::StateRate(const AnimatorState& state) const {
  float multiplier = 1.0f;
  if (state.speedParameterIndex >= 0) {
    const ParameterValue& p = params_[state.speedParameterIndex];
    multiplier = bound_->parameters[state.speedParameterIndex].type == AnimatorParameterType::Int
                     ? static_cast<float>(p.i)
                     : p.f;
  }
  return std::max(0.0f, state.speed * multiplier) / state.length;
}

// Behaviours are queued before events, so they run first. The window from instance.time to itself,
// with its start included, catches an event placed exactly at the entry point, which the next
// Advance would leave out.
void Animator::QueueEntry(int layer, const StateInstance& instance) {
  const AnimatorState& state = bound_->layers[layer].states[instance.state];
  for (const StateBehaviourRef& ref : state.behaviours)
    if (ref.instance) effects_.push_back({nullptr, ref.instance.get(), layer});
  CollectEvents(layer, state, instance.time, instance.time, true);
}

void Animator::CollectEvents(int layer, const AnimatorState& state, float from, float to, bool includeFrom) {
  if (state.events.empty()) return;
  // Excluding the start and including the end lets consecutive frames share a boundary without
  // firing its event twice.
  auto inWindow = [&](float x) { return (includeFrom ? x >= from : x > from) && x <= to; };
  if (!state.loop) {
    for (const AnimationEvent& e : state.events)
      if (inWindow(e.time)) effects_.push_back({&e, nullptr, layer});
    return;
  }
  // A looping state passes each event once per cycle; a long frame may cross several cycles.
  int first = static_cast<int>(std::floor(from));
  int last = static_cast<int>(std::floor(to));
  // Limits the work after a huge step: only the last 65 cycles are searched, and events of earlier
  // ones are dropped.
  first = std::max(first, last - 64);
  for (int k = first; k <= last; ++k)
    for (const AnimationEvent& e : state.events)
      if (inWindow(static_cast<float>(k) + e.time)) effects_.push_back({&e, nullptr, layer});
}

void Animator::Advance(int layer, StateInstance& instance, float dt) {
  const AnimatorState& state = bound_->layers[layer].states[instance.state];
  // Kept for ExitTimeReached, which needs the span covered this frame.
  instance.previousTime = instance.time;
  instance.time += dt * StateRate(state);
  if (instance.time > instance.previousTime) CollectEvents(layer, state, instance.previousTime, instance.time, false);
}

// A state that does not loop, or an exit time of 1 or more, compares total time, so the test stays
// true once reached. A looping state with a smaller exit time passes it once per cycle: for 0.75,
// a step from 1.7 to 1.8 takes the floor from 0 to 1 and is true, while 1.8 to 1.9 is false. If
// the conditions fail in that frame, the transition waits for the next cycle.
bool Animator::ExitTimeReached(const AnimatorState& state, const StateInstance& instance, float exitTime) const {
  if (!state.loop || exitTime >= 1.0f) return instance.time >= exitTime;
  if (instance.time <= instance.previousTime) return false;
  return std::floor(instance.time - exitTime) > std::floor(instance.previousTime - exitTime);
}

// All conditions must hold, and a transition without any passes. Equals and NotEqual compare the
// integer field with the rounded threshold; Greater and Less compare as floats.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParameterValue& p = params_[c.parameterIndex];
    const bool isInt = bound_->parameters[c.parameterIndex].type == AnimatorParameterType::Int;
    const float v = isInt ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = p.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !p.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = p.i == static_cast<int>(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        ok = p.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Any-state transitions are tried before the state's own, each in list order, and the first that
// passes is taken. A layer therefore takes at most one per update.
void Animator::EvaluateTransitions(int layer) {
  const AnimatorLayer& def = bound_->layers[layer];
  LayerRuntime& lr = layers_[layer];
  const AnimatorState& current = def.states[lr.current.state];
  auto tryTake = [&](int index) {
    const AnimatorTransition& t = def.transitions[index];
    // Without this check an any-state transition whose conditions stay true would restart its own
    // target again and again.
    if (t.anyState && t.toIndex == lr.current.state && !t.canTransitionToSelf) return false;
    if (t.hasExitTime && !ExitTimeReached(current, lr.current, t.exitTime)) return false;
    if (!ConditionsHold(t)) return false;
    // Triggers are used up only once every test has passed, so a refused transition leaves them
    // set. Parameters are shared between layers: a trigger taken here already reads false for the
    // layers after this one in the same update.
    for (const AnimatorCondition& c : t.conditions)
      if (bound_->parameters[c.parameterIndex].type == AnimatorParameterType::Trigger)
        params_[c.parameterIndex].b = false;
    // Unlike a fade started from code, a relative duration here scales with the length of the
    // state being left.
    float seconds = t.fixedDuration ? t.duration : t.duration * current.length;
    StartCrossFade(layer, t.toIndex, seconds, t.offset, false);
    return true;
  };
  for (int index : def.anyStateTransitions)
    if (tryTake(index)) return;
  for (int index : current.transitions)
    if (tryTake(index)) return;
}

void Animator::Update(float dt) {
  if (!EnsureBound()) return;
  if (!targetsResolved_) ResolveTargets();
  effects_.clear();
  for (size_t l = 0; l < layers_.size(); ++l) {
    const int layer = static_cast<int>(l);
    LayerRuntime& lr = layers_[l];
    // A pending state is entered at its start time and not advanced, so its first pose and events
    // are not skipped by this frame's dt.
    if (lr.entryPending) {
      lr.entryPending = false;
      QueueEntry(layer, lr.current);
    } else {
      Advance(layer, lr.current, dt);
    }
    if (lr.inTransition) {
      if (lr.nextEntryPending) {
        lr.nextEntryPending = false;
        QueueEntry(layer, lr.next);
      } else {
        Advance(layer, lr.next, dt);
        lr.transitionElapsed += dt;
      }
      // The destination takes over with its time intact, and the layer may go on to another
      // transition in this same update.
      if (lr.transitionElapsed >= lr.transitionDuration) {
        lr.current = lr.next;
        lr.inTransition = false;
      }
    }
    // A running fade blocks the controller's transitions, so only a call from code can interrupt
    // it.
    if (!lr.inTransition) EvaluateTransitions(layer);
  }
  // Writing the pose before the effects run lets event receivers see this frame's transforms. A
  // state they play is picked up by the next update.
  ApplyPose();
  if (!effects_.empty()) Dispatch();
}

// io comes in holding the pose below and leaves with the state's parts written over it.
void Animator::SampleState(const AnimatorState& state, float time, PoseBuffer& io) {
  // A looping state at 2.25 samples at 0.25; one that does not loop holds its last pose from 1 on.
  const float t = state.loop ? time - std::floor(time) : math::Clamp01(time);
  if (state.blend.empty()) {
    ApplyTracks(state.pose, t, io.position, io.rotation);
    return;
  }
  const auto& motions = state.blend;
  const ParameterValue& p = params_[state.blendParameterIndex];
  const float v =
      bound_->parameters[state.blendParameterIndex].type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
  if (v <= motions.front().threshold || motions.size() == 1) {
    ApplyTracks(motions.front().pose, t, io.position, io.rotation);
    return;
  }
  if (v >= motions.back().threshold) {
    ApplyTracks(motions.back().pose, t, io.position, io.rotation);
    return;
  }
  // The earlier returns leave v strictly between the first and last thresholds, so the scan stops
  // before the end. With thresholds 0, 2 and 6 and v = 3, i is 1 and f is 1 / 4 = 0.25.
  size_t i = 0;
  while (motions[i + 1].threshold <= v) ++i;
  const float span = motions[i + 1].threshold - motions[i].threshold;
  const float f = span > 0.0f ? (v - motions[i].threshold) / span : 1.0f;
  blendA_.position = io.position;
  blendA_.rotation = io.rotation;
  ApplyTracks(motions[i].pose, t, blendA_.position, blendA_.rotation);
  io.position.swap(blendA_.position);
  io.rotation.swap(blendA_.rotation);
  // io now holds motion i; blendA_ the pose below, which motion i + 1 starts from.
  ApplyTracks(motions[i + 1].pose, t, blendA_.position, blendA_.rotation);
  // Both motions started from the same pose below, so a part that only one of them animates blends
  // against that pose.
  Blend(io.position, io.rotation, blendA_.position, blendA_.rotation, f);
}

void Animator::ApplyPose() {
  const size_t n = bindings_.size();
  if (n == 0) return;
  for (size_t i = 0; i < n; ++i) {
    // Starting from rest every frame lets a part return to its rest pose when no playing state
    // animates it, and keeps last frame's result from building up.
    accum_.position[i] = bindings_[i].restPosition;
    accum_.rotation[i] = bindings_[i].restRotation;
  }
  for (size_t l = 0; l < layers_.size(); ++l) {
    const AnimatorLayer& def = bound_->layers[l];
    const LayerRuntime& lr = layers_[l];
    const float weight = l == 0 ? 1.0f : lr.weight;
    // This skips only the pose; a layer with no weight still runs its states, events and
    // transitions.
    if (!def.animatesPose || weight <= 0.0f) continue;
    // Each layer overrides what is below it for the parts its states animate.
    layerPose_.position = accum_.position;
    layerPose_.rotation = accum_.rotation;
    SampleState(def.states[lr.current.state], lr.current.time, layerPose_);
    if (lr.inTransition) {
      // The destination also starts from the layers below, not from the state being left, so parts
      // it does not animate fade back to what is underneath.
      nextPose_.position = accum_.position;
      nextPose_.rotation = accum_.rotation;
      SampleState(def.states[lr.next.state], lr.next.time, nextPose_);
      const float f = math::Clamp01(lr.transitionElapsed / lr.transitionDuration);
      Blend(layerPose_.position, layerPose_.rotation, nextPose_.position, nextPose_.rotation, f);
    }
    if (weight >= 1.0f) {
      // At full weight the layer's result already contains everything below it, so a swap replaces
      // the blend without copying.
      accum_.position.swap(layerPose_.position);
      accum_.rotation.swap(layerPose_.rotation);
    } else {
      Blend(accum_.position, accum_.rotation, layerPose_.position, layerPose_.rotation, weight);
    }
  }
  const auto& targets = bound_->poseTargets;
  for (size_t i = 0; i < n; ++i) {
    GameObject* obj = bindings_[i].object.Get();
    // The child was never found, or its handle no longer leads to an object.
    if (!obj) continue;
    // Only channels the controller animates are written, leaving the others to whatever else moves
    // the object.
    if (targets[i].position) obj->transform().SetLocalPosition(accum_.position[i]);
    if (targets[i].rotation) obj->transform().SetLocalRotation(accum_.rotation[i]);
  }
}

void Animator::Dispatch() {
  // Events and behaviours may show, hide or re-parent objects, or play states: they run after the
  // whole update, in layer and time order, and stop once this animator is switched off.
  for (size_t k = 0; k < effects_.size(); ++k) {
    if (!isActiveAndEnabled()) break;
    // A copy, because a receiver may call back into this animator and change the list while the
    // entry is in use.
    const Effect e = effects_[k];
    if (e.behaviour)
      e.behaviour->OnStateEnter(*this, e.layer);
    else
      FireEvent(*e.event);
  }
  effects_.clear();
}

void Animator::FireEvent(const AnimationEvent& event) {
  GameObject& owner = gameObject();
  bool received = false;
  // Components added by a receiver do not get this event, and checking the live count as well
  // keeps the index valid if some are removed.
  const size_t count = owner.componentCount();
  for (size_t i = 0; i < count && i < owner.componentCount(); ++i) {
    Component* c = owner.component(i);
    if (c->IsPendingDestroy()) continue;
    const TypeInfo& type = c->GetType();
    const OperationFn* op = nullptr;
    bool cached = false;
    for (const auto& r : event.receivers)
      if (r.type == &type) {
        op = r.op;
        cached = true;
        break;
      }
    if (!cached) {
      op = type.FindOperation(event.function);
      // The result is kept per component type on the event itself, nulls included, so types
      // without this operation are not searched again either.
      event.receivers.push_back({&type, op});
    }
    if (op) {
      (*op)(c, event.arg);
      received = true;
    }
  }
  if (!received && !event.warnedNoReceiver) {
    // The flag sits on the event, so every animator that plays it shares the one warning.
    event.warnedNoReceiver = true;
    Log::Warn("Animation event '" + event.function + "' on '" + owner.name + "' has no receiver");
  }
}

// ---- lifecycle ----

void Animator::OnEnable() {
  scene().System<AnimationSystem>().Add(*this);
  // False on the first enable, so parameters and states set before then survive; only a return
  // from being disabled starts over.
  if (resetOnEnable_) {
    // Reactivated: start again from the entry states with default parameters.
    resetOnEnable_ = false;
    if (EnsureBound()) ResetToEntry();
    // Children may have changed while it was disabled. Resolving again keeps the recorded rest
    // pose of those already bound.
    targetsResolved_ = false;
  }
}

void Animator::OnDisable() {
  if (system_) system_->Remove(*this);
  resetOnEnable_ = true;
}

void Animator::OnDestroy() {
  // Does nothing if OnDisable already removed it, since Remove ignores an animator without a slot.
  // Otherwise the system would keep a pointer to a destroyed component.
  if (system_) system_->Remove(*this);
}

}  // namespace horde
