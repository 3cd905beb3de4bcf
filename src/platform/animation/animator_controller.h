#pragma once
// An animation controller: parameters, layers of named states with transitions, events at
// normalised times, state behaviours and pose clips. It is an asset (kind "AnimatorController")
// loaded from JSON by the data module, or filled in code; Prepare() checks it and indexes every
// name once, so animators only compare hashes while playing. See assets/animation/README.md.
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator_hash.h"
#include "platform/animation/state_behaviour.h"
#include "platform/core/event_arg.h"
#include "platform/core/type_info.h"

namespace horde {

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };
// If / IfNot test a bool or trigger; Greater / Less a float or int; Equals / NotEqual an int.
enum class AnimatorConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

}  // namespace horde

HORDE_ENUM(horde::AnimatorParameterType, {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}})
HORDE_ENUM(horde::AnimatorConditionMode,
           {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}})

namespace horde {

// A parameter type as messages write it ("float", "trigger"): its reflected name in lower case.
std::string ParameterTypeText(AnimatorParameterType type);

struct AnimatorParameter {
  HORDE_STRUCT(AnimatorParameter)
 public:
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
  int hash = 0;  // set by Prepare
};

struct AnimatorCondition {
  HORDE_STRUCT(AnimatorCondition)
 public:
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
  int parameterIndex = -1;  // set by Prepare
};

struct AnimatorTransition {
  HORDE_STRUCT(AnimatorTransition)
 public:
  std::string from;  // the source state; not read when anyState
  bool anyState = false;
  // Any-state transitions only: may it restart the state that is already playing?
  bool canTransitionToSelf = false;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  // Cross-fade length: a fraction of the source state's length, or seconds with fixedDuration.
  float duration = 0.1f;
  bool fixedDuration = false;
  // With an exit time the transition waits until the source reaches that normalised time (each
  // loop for a looping source with exitTime < 1).
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float offset = 0.0f;  // normalised time at which the destination starts
  int fromIndex = -1;   // set by Prepare
  int toIndex = -1;
};

// At a normalised time of its state, calls the registered operation `function` on every component
// of the animator's object that has one, with the optional argument.
struct AnimationEvent {
  HORDE_STRUCT(AnimationEvent)
 public:
  float time = 0.0f;
  std::string function;
  int intParameter = 0;
  float floatParameter = 0.0f;
  std::string stringParameter;

  // Set by Prepare / filled while playing: the argument, and which classes answer `function`.
  EventArg arg;
  struct Receiver {
    const TypeInfo* type;
    const OperationFn* op;
  };
  mutable std::vector<Receiver> receivers;
  mutable bool warnedNoReceiver = false;
};

// Local pose of one child transform at a normalised time; rotation is written as Euler degrees.
struct PoseKey {
  HORDE_STRUCT(PoseKey)
 public:
  float time = 0.0f;
  Vec3 position{0.0f, 0.0f, 0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Key frames of one child transform, found by path of names below the animator's object (empty
// path: the animator's own object). Scale is never animated, so a part shrunk by code stays so.
struct PoseTrack {
  HORDE_STRUCT(PoseTrack)
 public:
  std::string path;
  bool writePosition = true;
  bool writeRotation = true;
  std::vector<PoseKey> keys;
  int target = -1;  // set by Prepare: index into AnimatorController::poseTargets
};

// One motion of a 1D blend state: its pose at a threshold of the blend parameter.
struct BlendMotion {
  HORDE_STRUCT(BlendMotion)
 public:
  float threshold = 0.0f;
  std::vector<PoseTrack> pose;
};

// A field of a state behaviour set from the controller: value as text ("Fire", "0.3", "true").
struct BehaviourField {
  HORDE_STRUCT(BehaviourField)
 public:
  std::string name;
  std::string value;
};

struct StateBehaviourRef {
  HORDE_STRUCT(StateBehaviourRef)
 public:
  std::string type;
  std::vector<BehaviourField> fields;
  std::shared_ptr<StateBehaviour> instance;  // made by Prepare
};

struct AnimatorState {
  HORDE_STRUCT(AnimatorState)
 public:
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  float speed = 1.0f;
  bool loop = false;
  std::string speedParameter;  // optional float parameter multiplying the speed
  std::vector<AnimationEvent> events;
  std::vector<StateBehaviourRef> behaviours;
  std::vector<PoseTrack> pose;
  // A 1D blend state: blendParameter (float or int) picks between the motions of `blend` by their
  // thresholds; `pose` is then not read.
  std::string blendParameter;
  std::vector<BlendMotion> blend;

  // Set by Prepare.
  int hash = 0;
  int speedParameterIndex = -1;
  int blendParameterIndex = -1;
  std::vector<int> transitions;  // indices into the layer's transitions leaving this state
};

struct AnimatorLayer {
  HORDE_STRUCT(AnimatorLayer)
 public:
  std::string name;
  float weight = 1.0f;       // the first layer always counts fully
  std::string defaultState;  // entry state; the first state when empty
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  // Set by Prepare.
  int hash = 0;
  int defaultIndex = 0;
  bool animatesPose = false;
  std::vector<int> anyStateTransitions;
  // The state of that name hash, or -1.
  int FindState(int stateHash) const;
};

class AnimatorController : public Asset {
  HORDE_ASSET(AnimatorController)
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // Checks names and references and indexes them; false with a message naming the culprit.
  bool Prepare(std::string& error) override;
  bool prepared() const { return prepared_; }

  int FindParameter(int nameHash) const;  // index or -1
  int FindLayer(int nameHash) const;      // index or -1

  // Every child path any pose track names, and which channels of it some track writes.
  struct PoseTarget {
    std::string path;
    bool position = false;
    bool rotation = false;
  };
  std::vector<PoseTarget> poseTargets;

 private:
  bool prepared_ = false;
  std::vector<std::pair<int, int>> parameterIndex_;  // (hash, index) sorted by hash
};

}  // namespace horde
