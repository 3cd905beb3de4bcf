#pragma once
// Builds an AnimatorController in code (tests, benchmarks, tools): parameters, then layers with
// their states, events, behaviours, pose tracks and transitions, in the order they are added.
// Shipped controllers are JSON assets instead (assets/animation/).
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.h"

namespace horde {

class ControllerBuilder {
 public:
  explicit ControllerBuilder(std::string id = "built");

  ControllerBuilder& Float(const std::string& name, float value = 0.0f);
  ControllerBuilder& Int(const std::string& name, int value = 0);
  ControllerBuilder& Bool(const std::string& name, bool value = false);
  ControllerBuilder& Trigger(const std::string& name);

  // Later states and transitions go to this layer.
  ControllerBuilder& Layer(const std::string& name, float weight = 1.0f);
  ControllerBuilder& State(const std::string& name, float length = 1.0f, bool loop = false, float speed = 1.0f);
  // These add to the last state.
  ControllerBuilder& Event(float time, const std::string& function);
  ControllerBuilder& EventInt(float time, const std::string& function, int value);
  ControllerBuilder& EventFloat(float time, const std::string& function, float value);
  ControllerBuilder& EventString(float time, const std::string& function, const std::string& value);
  ControllerBuilder& Behaviour(const std::string& type, std::vector<BehaviourField> fields = {});
  ControllerBuilder& Track(const std::string& path, std::vector<PoseKey> keys, bool writePosition = true,
                           bool writeRotation = true);
  // Makes the last state a 1D blend; Motion() starts a motion that later Track() calls fill.
  ControllerBuilder& BlendBy(const std::string& parameter);
  ControllerBuilder& Motion(float threshold);

  ControllerBuilder& Transition(const std::string& from, const std::string& to,
                                std::vector<AnimatorCondition> conditions, float duration = 0.1f);
  ControllerBuilder& ExitTransition(const std::string& from, const std::string& to, float exitTime,
                                    float duration = 0.1f, std::vector<AnimatorCondition> conditions = {});
  ControllerBuilder& AnyTransition(const std::string& to, std::vector<AnimatorCondition> conditions,
                                   float duration = 0.1f, bool canTransitionToSelf = false);

  AnimatorState& LastState();
  AnimatorTransition& LastTransition();
  AnimatorController& controller() { return *controller_; }

  // Prepares and hands over the controller; null with the message in `error` when it is invalid.
  std::unique_ptr<AnimatorController> Build(std::string* error = nullptr);

  static AnimatorCondition If(const std::string& parameter);
  static AnimatorCondition IfNot(const std::string& parameter);
  static AnimatorCondition Greater(const std::string& parameter, float threshold);
  static AnimatorCondition Less(const std::string& parameter, float threshold);
  static AnimatorCondition Equals(const std::string& parameter, int value);
  static AnimatorCondition NotEqual(const std::string& parameter, int value);

 private:
  AnimatorLayer& CurrentLayer();
  std::vector<PoseTrack>& CurrentTracks();
  std::unique_ptr<AnimatorController> controller_;
};

}  // namespace horde
