/*
 * Drives a boss from its roar to its death. SetActive starts the roar and schedules StartBehavior,
 * which sets the boss walking; from then on OnUpdate calls AttackBehavior each time, where the
 * kind of boss decides when to call Arrive. Arrive starts the routine that strikes until the boss
 * dies or ReachedPlayer is cleared.
 */
#include "combat/boss_control.h"

#include "feedback/effect_control.h"
#include "game_flow/single_stage_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/navigation/path_agent.h"
#include "platform/render/mesh_renderer.h"

namespace horde {

namespace {
constexpr int kRoar = Animator::Hash("Roar");
constexpr int kIsMoving = Animator::Hash("IsMoving");
constexpr int kAttack = Animator::Hash("Attack");
}  // namespace

HORDE_DEFINE_COMPONENT(BossControl)
void BossControl::Describe(TypeBuilder<BossControl>& b) {
  b.Op("StartBehavior", &BossControl::StartBehavior).Op("Attack", &BossControl::Attack);
}

void BossControl::OnUpdate() {
  if (IsActive && !IsDead) AttackBehavior();
}

void BossControl::SetActive() {
  SingleStageManager* stage = GetStageParent();
  if (!stage) stage = GetComponentInParent<SingleStageManager>(true);
  if (stage) TargetPos = stage->GetMoveTG();
  HasTarget = true;
  if (Animator* anim = Anim.Get()) anim->SetTrigger(kRoar);
  Invoke("StartBehavior", kRoarTime);
  PlayRoarSound();
}

void BossControl::StartBehavior() {
  if (PathAgent* agent = AI.Get()) {
    agent->SetDestination(TargetPos);
    agent->isStopped = false;
    agent->maxSpeed = MoveSpeed;
  }
  // Set after the destination, so AttackBehavior is not asked about arrival during the roar.
  IsActive = true;
  if (Animator* anim = Anim.Get()) anim->SetBool(kIsMoving, true);
}

void BossControl::Arrive(bool setStopFlag) {
  if (PathAgent* agent = AI.Get()) {
    agent->maxSpeed = 0.0f;
    if (setStopFlag) agent->isStopped = true;
  }
  // Must be set before the routine starts, as its loop runs only while this holds.
  ReachedPlayer = true;
  if (Animator* anim = Anim.Get()) anim->SetBool(kIsMoving, false);
  StartRoutine(StartAttack());
}

Routine BossControl::StartAttack() {
  while (ReachedPlayer && !IsDead) {
    // The wait comes first, so the first strike falls AttackTime after arrival, not at once.
    co_await WaitSeconds{AttackTime};
    // Killed (or sent off) during the wait: a corpse does not strike.
    if (IsDead || !ReachedPlayer) break;
    Attack();
  }
}

void BossControl::Attack() {
  if (Animator* anim = Anim.Get()) anim->SetTrigger(kAttack);
  Log::Info("Attack Player");
  PlayAttackSound();
  Invoke("HitCharacter", kBlowDelay);
}

void BossControl::DieBehavior() {
  EffectControl* effects = EffectControl::Instance;
  if (!effects) return;
  if (MeshRenderer* body = MeshRenderer::FindBody(gameObject()))
    body->SetMaterial(0, effects->GetZombieBossDeadTexture());
  // The upper bound is exclusive: 10, 11 or 12 coins.
  const int coins = Random::Range(kMinCoins, kMaxCoinsExclusive);
  const Vec3 at = transform().position();
  for (int i = 0; i < coins; ++i) effects->SpawnMoney3D(at);
}

}  // namespace horde
