/*
 * Drives one enemy from its start signal to its death. SetActive sends the agent to the stage's
 * target and sets IsActive; from then on OnUpdate calls AttackBehavior each frame until the player
 * is within reach. That sets ReachedPlayer, which stops the walk and starts the StartAttack
 * routine once. The routine repeats Attack, whose delayed HitCharacter in the base deals the
 * damage.
 */
#include "combat/enemy_control.h"

#include "feedback/effect_control.h"
#include "game_flow/single_stage_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/navigation/path_agent.h"
#include "platform/render/mesh_renderer.h"
#include "player/character_control.h"

namespace horde {

namespace {
constexpr int kIdlePose = Animator::Hash("IdlePose");
constexpr int kMovePose = Animator::Hash("MovePose");
constexpr int kAttackPose = Animator::Hash("AttackPose");
constexpr int kMoveSpeed = Animator::Hash("MoveSpeed");
constexpr int kIsCrawling = Animator::Hash("IsCrawling");
constexpr int kIsMoving = Animator::Hash("IsMoving");
constexpr int kAttack = Animator::Hash("Attack");
}  // namespace

HORDE_DEFINE_COMPONENT(EnemyControl)
void EnemyControl::Describe(TypeBuilder<EnemyControl>& b) {
  b.Op("Attack", &EnemyControl::Attack);
}

// Upper bounds are inclusive: 0.5 gives 0.0, 0.8 gives 0.3, 1.5 gives 0.6 and 1.6 gives 1.0.
float EnemyControl::WalkBlend(float moveSpeed) {
  if (moveSpeed <= 0.5f) return 0.0f;
  if (moveSpeed <= 1.0f) return 0.3f;
  if (moveSpeed <= 1.5f) return 0.6f;
  return 1.0f;
}

void EnemyControl::OnUpdate() {
  if (IsActive && !IsDead) AttackBehavior();
}

void EnemyControl::SetActive() {
  SingleStageManager* stage = GetStageParent();
  // Covers an enemy whose stage handle is empty, for instance when SetUp has not filled it.
  if (!stage) stage = GetComponentInParent<SingleStageManager>(true);
  if (stage) TargetPos = stage->GetMoveTG();
  if (PathAgent* agent = AI.Get()) {
    agent->SetDestination(TargetPos);
    agent->maxSpeed = MoveSpeed;
  }
  IsActive = true;
  if (Animator* anim = Anim.Get()) anim->SetBool(kIsMoving, true);
  PlayRoarSound();
}

void EnemyControl::SetAnimator() {
  Animator* anim = Anim.Get();
  if (!anim) return;
  // The integer draw yields 0 or 1, so idle and move each pick one of two whole values, while the
  // attack pose may land anywhere between.
  anim->SetFloat(kIdlePose, static_cast<float>(Random::Range(0, 2)));
  anim->SetFloat(kMovePose, static_cast<float>(Random::Range(0, 2)));
  anim->SetFloat(kAttackPose, Random::Range(0.0f, 1.0f));
  anim->SetFloat(kMoveSpeed, WalkBlend(MoveSpeed));
  anim->SetBool(kIsCrawling, IsCrawling);
}

void EnemyControl::AttackBehavior() {
  if (ReachedPlayer || !CharacterControl::Instance) return;
  const GameObject* player = CharacterControl::Instance->CharacterMain.Get();
  if (!player) return;
  if (math::Distance(transform().position(), player->transform().position()) > kReach) return;
  if (PathAgent* agent = AI.Get()) {
    agent->maxSpeed = 0.0f;
    agent->isStopped = true;
  }
  // Set before the routine starts, because its loop tests this flag; it also keeps later frames
  // from starting a second routine.
  ReachedPlayer = true;
  if (Animator* anim = Anim.Get()) anim->SetBool(kIsMoving, false);
  StartRoutine(StartAttack());
}

Routine EnemyControl::StartAttack() {
  while (ReachedPlayer && !IsDead) {
    // The wait comes before the strike. With an AttackTime of 2, the swings start 2 and 4 seconds
    // after arrival and their blows land at 2.5 and 4.5.
    co_await WaitSeconds{AttackTime};
    // Killed (or sent off) during the wait: a corpse does not strike.
    if (IsDead || !ReachedPlayer) break;
    Attack();
  }
}

void EnemyControl::Attack() {
  if (Animator* anim = Anim.Get()) anim->SetTrigger(kAttack);
  PlayAttackSound();
  Invoke("HitCharacter", kBlowDelay);
}

void EnemyControl::TurnToCrawl() {
  IsCrawling = true;
  // MoveSpeed is changed along with the agent because SetActive copies it to the agent; a leg lost
  // before the start still means crawling.
  MoveSpeed = kCrawlSpeed;
  if (PathAgent* agent = AI.Get()) agent->maxSpeed = kCrawlSpeed;
  if (Animator* anim = Anim.Get()) {
    anim->SetFloat(kMoveSpeed, 0.0f);
    anim->SetBool(kIsCrawling, true);
  }
}

void EnemyControl::DieBehavior() {
  EffectControl* effects = EffectControl::Instance;
  if (!effects) return;
  if (MeshRenderer* body = MeshRenderer::FindBody(gameObject())) body->SetMaterial(0, effects->GetZombieDeadTexture());
  // The upper bound is exclusive, so an enemy drops 3 or 4 coins.
  const int coins = Random::Range(kMinCoins, kMaxCoinsExclusive);
  const Vec3 at = transform().position();
  for (int i = 0; i < coins; ++i) effects->SpawnMoney3D(at);
}

}  // namespace horde
