#include "combat/boss_run_fast_control.h"

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/navigation/path_agent.h"

namespace horde {

namespace {
constexpr int kSprint = Animator::Hash("Sprint");
}  // namespace

HORDE_DEFINE_COMPONENT(BossRunFastControl)
void BossRunFastControl::Describe(TypeBuilder<BossRunFastControl>&) {}

void BossRunFastControl::AttackBehavior() {
  if (ReachedPlayer || math::Distance(transform().position(), TargetPos) > kArrivalDistance) return;
  Arrive(true);
}

void BossRunFastControl::SetHitReaction(const std::string& ReactionType) {
  EnemyBehavior::SetHitReaction(ReactionType);
  // Deliberately blind to death: a boss hit as it dies may still start a dodge; its agent is
  // already disabled, so nothing moves. A boss whose stage has not set it going yet has no
  // target to walk on to after a dodge, so it stands its ground until then.
  if (!IsEscaping && !ReachedPlayer && HasTarget) StartRoutine(StartEscapeing());
  Log::Info("Hit Boss");
}

Routine BossRunFastControl::StartEscapeing() {
  IsEscaping = true;
  if (Animator* anim = Anim.Get()) anim->SetBool(kSprint, true);
  float s = Random::Range(-1.0f, 1.0f);
  if (s == 0.0f) s = 1.0f;
  const float side = s > 0.0f ? kDodgeSide : -kDodgeSide;
  Log::Info(side > 0.0f ? "1.5" : "-1.5");
  const float forward = Random::Range(kDodgeMinForward, kDodgeMaxForward);
  if (PathAgent* agent = AI.Get()) {
    agent->SetDestination(transform().TransformPoint(Vec3(side, 0.0f, forward)));
    agent->maxSpeed = kDodgeSpeed;
    agent->enableRotation = false;
    agent->acceleration = kDodgeAcceleration;
    agent->rotationSpeed = kDodgeRotationSpeed;
  }
  co_await WaitSeconds{kDodgeTime};
  if (Animator* anim = Anim.Get()) anim->SetBool(kSprint, false);
  if (ReachedPlayer) {
    IsEscaping = false;
    co_return;
  }
  if (PathAgent* agent = AI.Get()) {
    agent->acceleration = kWalkAcceleration;
    agent->maxSpeed = MoveSpeed;
    agent->SetDestination(TargetPos);
    agent->rotationSpeed = kWalkRotationSpeed;
    agent->enableRotation = true;
  }
  co_await WaitSeconds{kRecoverTime};
  IsEscaping = false;
}

}  // namespace horde
