// The motions that follow the movement companion: the jump (take-off and fall) and the landing.
#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/core/time.h"
#include "weapon_kit/motion_feel.h"
#include "weapon_kit/motion_kinds.h"
#include "weapon_kit/movement_behaviour.h"

namespace horde {

namespace {

// Gives null when the manager has no preset or the preset has no feel for this motion type. Both
// Tick methods then return early, so the springs keep the targets of an earlier frame.
const FeelState* StateOf(const FeelManager& manager, MotionType type, const Animator& animator) {
  const FeelPreset* preset = manager.preset.Get();
  const Feel* feel = preset ? preset->GetFeel(type) : nullptr;
  return feel ? &feel->GetState(animator) : nullptr;
}

// Only the targets are set here; the values move towards them when the springs are evaluated. Null
// curves give a zero target, so a state without curves settles at rest.
void Play(const ACurves* curves, float t, Spring& location, Spring& rotation) {
  location.end = curves ? curves->EvaluateLocation(t) : Vec3(0, 0, 0);
  rotation.end = curves ? curves->EvaluateRotation(t) : Vec3(0, 0, 0);
}

}  // namespace

HORDE_DEFINE_COMPONENT(JumpMotion)
void JumpMotion::Describe(TypeBuilder<JumpMotion>& b) {
  b.Field("feelManager", &JumpMotion::feelManager)
      .Field("movementBehaviour", &JumpMotion::movementBehaviour)
      .Field("characterAnimator", &JumpMotion::characterAnimator)
      .Field("motionType", &JumpMotion::motionType);
}

void JumpMotion::Tick() {
  if (MissingReferences(!feelManager || !movementBehaviour || !characterAnimator)) return;
  const FeelState* state = StateOf(*feelManager, motionType, *characterAnimator);
  if (!state) return;
  if (movementBehaviour->IsGrounded()) {
    // The springs ease back to rest through the curves last played.
    if (!curvesInUse) curvesInUse = state->jumpingCurves.Get();
    springLocation.end = springRotation.end = Vec3(0, 0, 0);
    return;
  }
  // In the air the curves are read by the seconds since the last jump, also when the character is
  // falling without IsJumping; the falling curves are then read at that full time.
  const float t = static_cast<float>(Time::time()) - movementBehaviour->GetLastJumpTime();
  const ACurves* jumping = state->jumpingCurves.Get();
  const ACurves* falling = state->fallingCurves.Get();
  const ACurves* played = falling;
  float at = t;
  if (movementBehaviour->IsJumping()) {
    // The take-off lasts as many seconds as its longest curve has keys.
    int keys = 0;
    if (jumping)
      for (const MotionCurves* set : {&jumping->locationCurves, &jumping->rotationCurves})
        for (const MotionCurve& c : *set) keys = std::max(keys, c.KeyCount());
    const float n = static_cast<float>(keys);
    // With a longest jumping curve of 3 keys, t = 2 plays the jumping curves at 2, while t = 3.5
    // plays the falling curves at 0.5, so the fall starts from its own zero. Without jumping
    // curves the count is 0 and the fall plays at once.
    if (t >= n)
      at = t - n;
    else
      played = jumping;
  }
  curvesInUse = played;
  Play(played, at, springLocation, springRotation);
}

const SpringSettings* JumpMotion::LocationSpringSettings() const {
  return curvesInUse ? &curvesInUse->locationSpring : nullptr;
}
const SpringSettings* JumpMotion::RotationSpringSettings() const {
  return curvesInUse ? &curvesInUse->rotationSpring : nullptr;
}

HORDE_DEFINE_COMPONENT(LandMotion)
void LandMotion::Describe(TypeBuilder<LandMotion>& b) {
  b.Field("feelManager", &LandMotion::feelManager)
      .Field("movementBehaviour", &LandMotion::movementBehaviour)
      .Field("characterAnimator", &LandMotion::characterAnimator)
      .Field("motionType", &LandMotion::motionType);
}

void LandMotion::Tick() {
  if (MissingReferences(!feelManager || !movementBehaviour || !characterAnimator)) return;
  const float now = static_cast<float>(Time::time());
  // The landing is an edge between two grounding reports, so it is noted before the feel lookup; a
  // return for a missing state does not lose it.
  if (movementBehaviour->IsGrounded() && !movementBehaviour->WasGrounded()) landingTime = now;
  const FeelState* state = StateOf(*feelManager, motionType, *characterAnimator);
  if (!state) return;
  curvesInUse = state->landingCurves.Get();
  // There is no test for being grounded: the curves are read at the time since the last landing on
  // every tick, so their value at large times is the target the springs hold between landings.
  Play(curvesInUse, now - landingTime, springLocation, springRotation);
}

const SpringSettings* LandMotion::LocationSpringSettings() const {
  return curvesInUse ? &curvesInUse->locationSpring : nullptr;
}
const SpringSettings* LandMotion::RotationSpringSettings() const {
  return curvesInUse ? &curvesInUse->rotationSpring : nullptr;
}

}  // namespace horde
