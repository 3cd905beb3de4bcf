#pragma once
// Plays an AnimatorController on its object: parameters (triggers, bools, ints, floats with
// damping), one playing state per layer with cross-fades, events calling registered operations on
// the components of this object, state behaviours, and pose clips written to named child
// transforms (position and rotation only). Updated by the AnimationSystem in the Animators phase,
// in game time, or in real time when unscaled. Every name has a hashed overload: compute
// Animator::Hash("Name") once and pass the id in per-frame code.
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/component.h"

namespace horde {

class AnimationSystem;

class Animator : public Component {
  HORDE_COMPONENT(Animator, Component)
 public:
  AssetRef<AnimatorController> controller;
  bool unscaledTime = false;  // follow real time instead of the game's time scale

  static constexpr int Hash(std::string_view name) { return AnimatorHash(name); }

  // Swapping keeps the values of parameters that exist in both by name and type, and the playing
  // state of each layer (matched by name) when the new layer has a state of that name.
  void SetController(const AnimatorController* newController);
  const AnimatorController* GetController() const { return controller.Get(); }

  // ---- parameters (unknown names and wrong kinds are reported once and ignored) ----
  // A trigger stays set until a transition that tests it is taken, or until reset.
  void SetTrigger(int id) { SetTriggerValue(id, {}, true); }
  void SetTrigger(std::string_view name) { SetTriggerValue(Hash(name), name, true); }
  void ResetTrigger(int id) { SetTriggerValue(id, {}, false); }
  void ResetTrigger(std::string_view name) { SetTriggerValue(Hash(name), name, false); }
  bool GetTrigger(int id) const;
  bool GetTrigger(std::string_view name) const { return GetTrigger(Hash(name)); }
  void SetBool(int id, bool value) { SetBoolValue(id, {}, value); }
  void SetBool(std::string_view name, bool value) { SetBoolValue(Hash(name), name, value); }
  bool GetBool(int id) const;
  bool GetBool(std::string_view name) const { return GetBool(Hash(name)); }
  void SetInteger(int id, int value) { SetIntValue(id, {}, value); }
  void SetInteger(std::string_view name, int value) { SetIntValue(Hash(name), name, value); }
  int GetInteger(int id) const;
  int GetInteger(std::string_view name) const { return GetInteger(Hash(name)); }
  void SetFloat(int id, float value) { SetFloatValue(id, {}, value, 0.0f, 0.0f); }
  void SetFloat(std::string_view name, float value) { SetFloatValue(Hash(name), name, value, 0.0f, 0.0f); }
  // Moves towards value like a critically damped spring: about 60 % of the way after dampTime
  // seconds and 95 % after 2.4 × dampTime, without overshoot; dampTime <= 0 sets at once.
  void SetFloat(int id, float value, float dampTime, float deltaTime) {
    SetFloatValue(id, {}, value, dampTime, deltaTime);
  }
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    SetFloatValue(Hash(name), name, value, dampTime, deltaTime);
  }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(Hash(name)); }
  bool HasParameter(int id) const;
  bool HasParameter(std::string_view name) const { return HasParameter(Hash(name)); }

  // ---- states ----
  // layer -1: the first layer that has the state. Play switches at once and is a new entry even
  // for the state already playing: its behaviours and its events from normalizedTime on (that
  // time included) run in the next animator update.
  void Play(int stateId, int layer = -1, float normalizedTime = 0.0f) { PlayState(stateId, {}, layer, normalizedTime); }
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f) {
    PlayState(Hash(state), state, layer, normalizedTime);
  }
  // Blends from what the layer shows into the state, which starts at normalizedTimeOffset; the
  // blend lasts normalizedTransition × the destination state's length (or `seconds`).
  void CrossFade(int stateId, float normalizedTransition, int layer = -1, float normalizedTimeOffset = 0.0f) {
    CrossFadeState(stateId, {}, normalizedTransition, false, layer, normalizedTimeOffset);
  }
  void CrossFade(std::string_view state, float normalizedTransition, int layer = -1,
                 float normalizedTimeOffset = 0.0f) {
    CrossFadeState(Hash(state), state, normalizedTransition, false, layer, normalizedTimeOffset);
  }
  void CrossFadeInFixedTime(int stateId, float seconds, int layer = -1, float normalizedTimeOffset = 0.0f) {
    CrossFadeState(stateId, {}, seconds, true, layer, normalizedTimeOffset);
  }
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedTimeOffset = 0.0f) {
    CrossFadeState(Hash(state), state, seconds, true, layer, normalizedTimeOffset);
  }

  int GetLayerCount() const;
  int GetLayerIndex(std::string_view layerName) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // The state playing on a layer (during a cross-fade: the one being left, until the blend ends).
  bool IsInState(int layer, int stateId) const;
  bool IsInState(int layer, std::string_view state) const { return IsInState(layer, Hash(state)); }
  std::string_view GetCurrentStateName(int layer) const;
  // Normalised time of the current state: 0 at its start, 1 at its end, beyond 1 as it loops or holds.
  float GetNormalizedTime(int layer) const;
  bool IsInTransition(int layer) const;
  std::string_view GetNextStateName(int layer) const;  // empty unless in a cross-fade
  float GetNextNormalizedTime(int layer) const;

  void SetUnscaled(bool unscaled) { unscaledTime = unscaled; }
  bool IsUnscaled() const { return unscaledTime; }

  // Advances by dt seconds: transitions, events, behaviours, then the pose. Called by the system.
  void Update(float dt);
  // Finds the pose clips' child transforms again (after the rig below this object changed).
  void RebindPose();
  // Sizes the buffers the first bind and the first pose of its controller fill (nothing else
  // changes): a level reserves them for every animator while it loads, so an enemy or effect shown
  // for the first time mid-fight starts animating without touching the heap.
  void ReserveBuffers();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct StateInstance {
    int state = -1;
    float time = 0.0f;
    float previousTime = 0.0f;
  };
  struct LayerRuntime {
    StateInstance current;
    StateInstance next;
    bool inTransition = false;
    float transitionDuration = 0.0f;
    float transitionElapsed = 0.0f;
    bool entryPending = false;      // the current state's entry effects wait for the update
    bool nextEntryPending = false;  // likewise for the cross-fade destination
    float weight = 1.0f;
  };
  struct ParameterValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;  // of the damped float
  };
  struct PoseBinding {
    Handle<GameObject> object;
    Vec3 restPosition{0.0f};
    Quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct PoseBuffer {
    std::vector<Vec3> position;
    std::vector<Quat> rotation;
  };
  struct Effect {
    const AnimationEvent* event = nullptr;
    StateBehaviour* behaviour = nullptr;
    int layer = 0;
  };

  bool EnsureBound();
  void Bind(const AnimatorController* previous);
  void ResetToEntry();
  void ResolveTargets();
  void SetTriggerValue(int id, std::string_view name, bool value);
  void SetBoolValue(int id, std::string_view name, bool value);
  void SetIntValue(int id, std::string_view name, int value);
  void SetFloatValue(int id, std::string_view name, float value, float dampTime, float deltaTime);
  void PlayState(int stateId, std::string_view name, int layer, float normalizedTime);
  void CrossFadeState(int stateId, std::string_view name, float duration, bool seconds, int layer, float offset);
  // The parameter's value when it exists with that type; otherwise null, reported once.
  ParameterValue* Param(int id, std::string_view name, AnimatorParameterType type);
  const ParameterValue* Find(int id, AnimatorParameterType type) const;
  void WarnOnce(int id, const std::string& message) const;
  int ResolveLayerForState(int stateId, int layer, int& stateIndex) const;
  void QueueEntry(int layer, const StateInstance& instance);
  void Advance(int layer, StateInstance& instance, float dt);
  void CollectEvents(int layer, const AnimatorState& state, float from, float to, bool includeFrom);
  bool ExitTimeReached(const AnimatorState& state, const StateInstance& instance, float exitTime) const;
  bool ConditionsHold(const AnimatorTransition& transition) const;
  void EvaluateTransitions(int layer);
  void StartCrossFade(int layer, int stateIndex, float seconds, float offset, bool fromCode);
  float StateRate(const AnimatorState& state) const;
  void ApplyPose();
  void SampleState(const AnimatorState& state, float time, PoseBuffer& io);
  void Dispatch();
  void FireEvent(const AnimationEvent& event);

  friend class AnimationSystem;
  const AnimatorController* bound_ = nullptr;
  std::vector<ParameterValue> params_;
  std::vector<LayerRuntime> layers_;
  std::vector<PoseBinding> bindings_;
  // Scratch for rebinding and resolving again (kept for their memory only).
  std::vector<ParameterValue> oldParams_;
  std::vector<LayerRuntime> oldLayers_;
  std::vector<PoseBinding> oldBindings_;
  bool targetsResolved_ = false;
  PoseBuffer accum_, layerPose_, nextPose_, blendA_;
  std::vector<Effect> effects_;
  mutable std::vector<int> warned_;
  bool resetOnEnable_ = false;
  AnimationSystem* system_ = nullptr;
  int systemSlot_ = -1;
};

}  // namespace horde
