/*
 * Drives the pet with one coroutine that repeats a pause, a run to the nearest enemy, an attack
 * animation and a bite. StopAttack only clears IsAttacking; the coroutine reads that flag again
 * after its waits and ends itself. MoveToPosition steers the same path agent, so the coroutine has
 * to leave the agent alone once the flag has dropped. SetUp comes before the other calls, because
 * it finds the agent and the animator they work through.
 */
#include "player/pet_behavior.h"

#include <limits>

#include "combat/enemy_behavior.h"
#include "feedback/effect_control.h"
#include "feedback/sound_and_vibration_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/navigation/path_agent.h"
#include "player/character_control.h"

namespace horde {

namespace {
const int kIsMovingHash = Animator::Hash("IsMoving");
const int kAttackHash = Animator::Hash("Attack");
}  // namespace

HORDE_DEFINE_COMPONENT(PetBehavior)
void PetBehavior::Describe(TypeBuilder<PetBehavior>& b) {
  b.Field("AI", &PetBehavior::AI)
      .Field("MoveSpeed", &PetBehavior::MoveSpeed, {.min = 0.0})
      .Field("AttackDamage", &PetBehavior::AttackDamage, {.min = 0.0})
      .Field("AttackTime", &PetBehavior::AttackTime, {.min = 0.0})
      .Field("IsAttacking", &PetBehavior::IsAttacking)
      .Field("Anim", &PetBehavior::Anim)
      .Field("BarkSounds", &PetBehavior::BarkSounds);
}

void PetBehavior::SetUp() {
  AI = Handle<PathAgent>(GetComponent<PathAgent>());
  Anim = Handle<Animator>(GetComponentInChildren<Animator>(true));
  // Comes last, because MoveToPosition steers through AI and animates through Anim, both found
  // just above.
  if (CharacterControl* player = CharacterControl::Instance) MoveToPosition(player->GetPetPos());
}

void PetBehavior::OnUpdate() {
  AnimBehavior();
}

void PetBehavior::OnDisable() {
  // Hiding ends the routine; the next StartAttack must be free to begin a new one.
  attackRoutine_ = RoutineId{};
  IsAttacking = false;
}

void PetBehavior::AnimBehavior() {
  const PathAgent* agent = AI.Get();
  if (!agent) return;
  // Speeds up to and including 0.5 count as standing, so a slight drift of the agent does not
  // start the walk animation.
  if (Animator* anim = Anim.Get()) anim->SetBool(kIsMovingHash, glm::length(agent->velocity()) > 0.5f);
}

void PetBehavior::MoveToPosition(const Vec3& Pos) {
  if (PathAgent* agent = AI.Get()) {
    agent->SetDestination(Pos);
    // The attack routine leaves its own speed and reach on the agent, so both are set again for
    // each journey.
    agent->maxSpeed = kTravelSpeed;
    // Reaching an enemy leaves the agent stopped; without this line the pet would stay where it
    // last attacked.
    agent->isStopped = false;
    agent->endReachedDistance = kTravelEndDistance;
  }
  // Shows the walk at once; from the next update on, AnimBehavior sets the flag from the agent's
  // real speed.
  if (Animator* anim = Anim.Get()) anim->SetBool(kIsMovingHash, true);
  Bark();
}

void PetBehavior::Bark() {
  if (BarkSounds.empty()) return;
  const AudioClip* clip = BarkSounds[Random::Range(0, static_cast<int>(BarkSounds.size()))].Get();
  if (SoundAndVibrationManager* sound = SoundAndVibrationManager::Instance)
    sound->PlayCustomSound(clip, transform().position(), kBarkVolume, 1.0f);
}

void PetBehavior::StartAttack() {
  if (IsAttacking) return;
  IsAttacking = true;
  // Fetched at each start, because the player may have moved to a stage with another list. Without
  // a player the previous list stays in use.
  if (CharacterControl* player = CharacterControl::Instance) Enemies = player->GetEnemies();
  // A run stopped and started again before its routine noticed must not leave two running.
  if (attackRoutine_) StopRoutine(attackRoutine_);
  attackRoutine_ = StartRoutine(StartAttackBehavior());
}

void PetBehavior::StopAttack() {
  // The agent is not halted here, and a bite whose animation is still running is dropped, since
  // the routine checks the flag again before biting.
  IsAttacking = false;
}

GameObject* PetBehavior::GetNearestEnemy() const {
  if (!Enemies) return nullptr;
  const Vec3 from = transform().position();
  GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const Handle<GameObject>& enemy : *Enemies) {
    GameObject* candidate = enemy.Get();
    if (!candidate) continue;
    const Vec3 d = candidate->transform().position() - from;
    // Squared lengths sort in the same order as lengths and need no root: an offset of (3, 0, 4)
    // gives 25.
    const float distance = glm::dot(d, d);
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

Routine PetBehavior::StartAttackBehavior() {
  while (true) {
    // Pause before each run.
    if (!IsAttacking) break;
    if (PathAgent* agent = AI.Get()) {
      // Replaces the travel settings of MoveToPosition, so the pet halts within biting distance
      // instead of running into the enemy.
      agent->endReachedDistance = kAttackReach;
      agent->maxSpeed = MoveSpeed;
    }
    co_await WaitSeconds{AttackTime};
    // Stopped meanwhile (the player set off for the next stage): the pet keeps its new errand.
    if (!IsAttacking) break;

    GameObject* chosen = GetNearestEnemy();
    if (!chosen) {
      // The flag must drop along with the routine, or the next StartAttack would take the pet for
      // busy and return at once.
      StopAttack();
      break;
    }
    // Kept as a handle, because the enemy can be destroyed during the waits below.
    Handle<GameObject> target(chosen);

    // Run up to it, following it as it moves. Sent elsewhere meanwhile, the pet gives up.
    if (PathAgent* agent = AI.Get()) {
      agent->isStopped = false;
      agent->SetDestination(chosen->transform().position());
      // Also ends when the enemy disappears on the way; the pet then stops and plays its attack,
      // but has nothing to bite.
      while (IsAttacking && target && !agent->reachedDestination()) {
        agent->SetDestination(target->transform().position());
        co_await NextFrame{};
      }
      // Tested before the agent is stopped: after a MoveToPosition it is already heading for the
      // next stage, and stopping it would strand the pet.
      if (!IsAttacking) break;
      agent->isStopped = true;
      Log::Info("Reach TG");
    }

    Log::Info("Attack Zombie");
    if (Animator* anim = Anim.Get()) anim->SetTrigger(kAttackHash);
    Bark();
    float attackTimeLeft = kAttackAnimSeconds;
    // Turns towards the enemy while the animation runs. With frames of 0.125 s, the 0.5 s last
    // four rounds.
    do {
      const float dt = Time::deltaTime();
      attackTimeLeft -= dt;
      if (GameObject* t = target.Get()) {
        Vec3 flat = t->transform().position() - transform().position();
        // Without the height difference the pet turns on the spot and does not tilt.
        flat.y = 0;
        // A pet standing almost exactly on its target has no direction to normalize, so it keeps
        // its rotation. Otherwise a frame of 0.02 s covers a tenth of the remaining turn.
        if (glm::dot(flat, flat) > 1e-8f)
          transform().SetRotation(
              math::Slerp(transform().rotation(), math::LookRotation(glm::normalize(flat)), dt * kTurnRate));
      }
      co_await NextFrame{};
    } while (attackTimeLeft > 0);

    if (!IsAttacking) break;
    if (GameObject* t = target.Get()) Bite(*t);
  }
  // The routine has ended by itself, so StartAttack must not find its old id and try to stop it.
  attackRoutine_ = RoutineId{};
}

void PetBehavior::Bite(GameObject& target) {
  // The effects appear one unit above the enemy's origin rather than at it.
  const Vec3 at = target.transform().position() + Vec3(0, 1, 0);
  EffectControl* effects = EffectControl::Instance;
  if (effects)
    if (GameObject* gore = effects->GetPrefabForControl("GoreEffect")) gore->transform().SetPosition(at);
  // The enemy component may sit on the object itself or on a child. If neither has one, no damage
  // is dealt, but the number and the sound still come.
  EnemyBehavior* enemy = target.GetComponent<EnemyBehavior>();
  if (!enemy) enemy = target.GetComponentInChildren<EnemyBehavior>(true);
  if (enemy) enemy->GetHit(AttackDamage);
  if (effects) effects->SpawnDamageText(AttackDamage, true, at, enemy);
  if (SoundAndVibrationManager* sound = SoundAndVibrationManager::Instance) sound->PlayBloodSound(at);
}

}  // namespace horde
