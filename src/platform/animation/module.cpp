/*
 * Calls StaticType() on the animation types for its side effect, dropping the returned
 * descriptions.
 */
#include "platform/animation/module.h"

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/state_behaviour.h"

namespace horde {

void RegisterAnimationTypes() {
  // StateBehaviour's description sits in a function-local static, so calling this again builds
  // nothing new.
  StateBehaviour::StaticType();
  AnimatorParameter::StaticType();
  AnimatorCondition::StaticType();
  AnimatorTransition::StaticType();
  AnimationEvent::StaticType();
  PoseKey::StaticType();
  PoseTrack::StaticType();
  BlendMotion::StaticType();
  BehaviourField::StaticType();
  StateBehaviourRef::StaticType();
  AnimatorState::StaticType();
  AnimatorLayer::StaticType();
  AnimatorController::StaticType();
  Animator::StaticType();
}

}  // namespace horde
