/*
 * Carries an enemy from wiring to despawn. SetUp finds the components and ties each ragdoll part's
 * HitDetector back to this enemy; damage then enters through GetHit, which calls Die once health
 * runs out. Die switches off navigation, avoidance and the root collider, then schedules the
 * ragdoll and the hiding through Invoke. ragdollOn_ and the stored push link PushAway to
 * TurnOnRagdoll, so a push waits until the bodies are dynamic. SetUp has to run first, because it
 * fills the handles that the other methods test.
 */
#include "combat/enemy_behavior.h"

#include <algorithm>
#include <cstring>

#include "combat/hit_detector.h"
#include "feedback/sound_and_vibration_manager.h"
#include "game_flow/single_stage_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/navigation/local_avoidance.h"
#include "platform/navigation/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "player/character_control.h"
#include "services/run_stats.h"

namespace horde {

namespace {
constexpr int kDieTrigger = Animator::Hash("Die");
constexpr std::string_view kHitPrefix = "Hit ";
constexpr float kPushLift = 0.6f;  // upward share of a blast's push

// Every rigid body below the root, the ragdoll parts, in hierarchy order. The list is reused so a
// death in the middle of play makes no allocation once the first enemy has been wired.
std::vector<Rigidbody*>& RagdollBodies(const GameObject& root) {
  // One list serves all enemies, and the next call clears and refills it. A loop over the result
  // must therefore not reach another call, and the reference must not be kept.
  static std::vector<Rigidbody*> bodies;
  bodies.clear();
  root.GetComponentsInChildren<Rigidbody>(bodies, true);
  return bodies;
}

const AudioClip* PickClip(const EnemyBehavior::AudioClips& clips, const char* listName, const GameObject& owner) {
  if (clips.empty()) {
    Log::Error(owner.name + ": " + listName + " holds no clip");
    return nullptr;
  }
  // The integer upper bound is exclusive, so three clips give index 0, 1 or 2.
  return clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))].Get();
}
}  // namespace

HORDE_DEFINE_COMPONENT(EnemyBehavior)
void EnemyBehavior::CheckFields(FieldCheck& check) const {
  // An enemy with no health dies on its first frame and never counts as killed by the player.
  if (check.placed() && !(MaxHP > 0)) check.Fail("MaxHP", "must be above 0 (an enemy with no health cannot be fought)");
}

void EnemyBehavior::Describe(TypeBuilder<EnemyBehavior>& b) {
  // ResetHit, TurnOnRagdoll, TurnOffObject and HitCharacter are also the strings passed to Invoke,
  // so a rename has to change both places.
  b.Field("MaxHP", &EnemyBehavior::MaxHP, {.min = 0.0})
      .Field("HP", &EnemyBehavior::HP)
      .Field("MoveSpeed", &EnemyBehavior::MoveSpeed, {.min = 0.0})
      .Field("AttackTime", &EnemyBehavior::AttackTime, {.min = 0.0})
      .Field("AttackDamage", &EnemyBehavior::AttackDamage, {.min = 0.0})
      .Field("ZombieRoarSound", &EnemyBehavior::ZombieRoarSound)
      .Field("ZombieAttackSound", &EnemyBehavior::ZombieAttackSound)
      .Field("AI", &EnemyBehavior::AI)
      .Field("IsDead", &EnemyBehavior::IsDead)
      .Field("Anim", &EnemyBehavior::Anim)
      .Field("JustGetHit", &EnemyBehavior::JustGetHit)
      .Op("ResetHit", &EnemyBehavior::ResetHit)
      .Op("TurnOnRagdoll", &EnemyBehavior::TurnOnRagdoll)
      .Op("TurnOffObject", &EnemyBehavior::TurnOffObject)
      .Op("HitCharacter", &EnemyBehavior::HitCharacter)
      .Op("Die", &EnemyBehavior::Die)
      .Op("PlayRoarSound", &EnemyBehavior::PlayRoarSound)
      .Op("PlayAttackSound", &EnemyBehavior::PlayAttackSound);
}

void EnemyBehavior::SetUp() {
  AI = Handle<PathAgent>(GetComponentInChildren<PathAgent>(true));
  HP = MaxHP;
  ragdollOn_ = false;
  pushSpeed_ = 0;
  StageParent = Handle<SingleStageManager>(GetComponentInParent<SingleStageManager>(true));
  Anim = Handle<Animator>(GetComponentInChildren<Animator>(true));
  for (Rigidbody* body : RagdollBodies(gameObject())) {
    // Kinematic bodies follow the animation; TurnOnRagdoll releases them after death.
    body->SetKinematic(true);
    if (auto* part = body->GetComponent<HitDetector>()) {
      part->SetEnemyBehavior(this);
    } else {
      Log::Error(gameObject().name + ": ragdoll body " + body->gameObject().name + " has no HitDetector");
    }
  }
  // Comes after the Anim lookup, because a kind's SetAnimator writes its starting values through
  // that handle.
  SetAnimator();
  RootCollider = Handle<Collider>(GetComponent<Collider>());
  RVO = Handle<LocalAvoidance>(GetComponent<LocalAvoidance>());
}

void EnemyBehavior::SetHitReaction(const std::string& ReactionType) {
  if (IsDead || JustGetHit) return;
  if (Animator* anim = Anim.Get()) {
    // The state name is built on the stack: hits arrive every frame in a fight.
    char state[64];
    // Longer names are cut to fit: the prefix takes 4 of the 64 characters and leaves 60. "Head"
    // becomes "Hit Head", passed on with its length of 8, so no terminator is needed.
    const size_t n = std::min(ReactionType.size(), sizeof(state) - kHitPrefix.size());
    std::memcpy(state, kHitPrefix.data(), kHitPrefix.size());
    std::memcpy(state + kHitPrefix.size(), ReactionType.data(), n);
    anim->CrossFade(std::string_view(state, kHitPrefix.size() + n), kHitFadeFraction, kHitLayer);
  }
  // Further hits start no new reaction until ResetHit clears this 0.7 seconds later; their damage
  // still counts.
  JustGetHit = true;
  Invoke("ResetHit", kHitReactionTime);
}

void EnemyBehavior::ResetHit() {
  JustGetHit = false;
}

void EnemyBehavior::GetHit(float Damage) {
  HP -= Damage;
  // Health is clamped at zero: 10 left and a hit of 25 gives 0, not -15. Later hits on the corpse
  // reach Die again, which returns at once.
  if (HP <= 0) {
    HP = 0;
    Die();
  }
}

void EnemyBehavior::Die() {
  if (IsDead) return;
  // Set before anything else so that a second call cannot count the kill twice or schedule the
  // ragdoll again.
  IsDead = true;
  RunStats::EnemyKilled();
  if (PathAgent* agent = AI.Get()) {
    agent->isStopped = true;
    agent->SetEnabled(false);
  }
  if (Animator* anim = Anim.Get()) anim->SetTrigger(kDieTrigger);
  if (LocalAvoidance* rvo = RVO.Get()) rvo->SetEnabled(false);
  if (Collider* own = RootCollider.Get()) own->SetEnabled(false);
  if (SingleStageManager* stage = StageParent.Get()) stage->RemoveEnemy(&gameObject());
  // Both delays run from this moment: the body falls limp at 0.2 seconds and is hidden at 2.0,
  // which leaves 1.8 seconds of ragdoll.
  Invoke("TurnOnRagdoll", kRagdollDelay);
  Invoke("TurnOffObject", kDespawnDelay);
  DieBehavior();
  if (SoundAndVibrationManager::Instance)
    SoundAndVibrationManager::Instance->PlayZombieDieSound(transform().position());
}

void EnemyBehavior::TurnOnRagdoll() {
  // The animator goes off first, otherwise it would keep posing the limbs that physics now moves.
  // The bodies are collected afresh because BreakPart may have destroyed some since SetUp.
  if (Animator* anim = Anim.Get()) anim->SetEnabled(false);
  for (Rigidbody* body : RagdollBodies(gameObject())) body->SetKinematic(false);
  ragdollOn_ = true;
  ApplyPush();
}

void EnemyBehavior::PushAway(const Vec3& from, float speed) {
  // Of the pushes still waiting, the fastest is kept: 6 then 4 stays 6, 6 then 9 becomes 9.
  // ApplyPush resets the speed to zero, so once the body is limp any positive push takes effect.
  if (speed <= pushSpeed_) return;
  pushSpeed_ = speed;
  pushFrom_ = from;
  if (ragdollOn_) ApplyPush();
}

// Away from the blast and upwards, so the body is thrown rather than slid along the ground.
void EnemyBehavior::ApplyPush() {
  if (pushSpeed_ <= 0) return;
  for (Rigidbody* body : RagdollBodies(gameObject())) {
    Vec3 away = body->transform().position() - pushFrom_;
    away.y = 0;
    const float flat = glm::length(away);
    // A body almost exactly above or below the blast has no usable flat direction, and dividing by
    // that length would blow up; it is thrown towards the enemy's back instead.
    away = flat > 1e-3f ? away / flat : transform().forward() * -1.0f;
    // Normalizing after adding the lift keeps the total speed at pushSpeed_. At speed 10, a flat
    // direction of length 1 with lift 0.6 gives about 8.6 outwards and 5.1 upwards.
    body->SetVelocity(glm::normalize(away + Vec3(0, kPushLift, 0)) * pushSpeed_);
  }
  pushSpeed_ = 0;
}

void EnemyBehavior::TurnOffObject() {
  gameObject().SetActive(false);
}

bool EnemyBehavior::GetIfCanBreak() {
  // Refused attempts count too: with a limit of 5, calls one to four return true and the fifth and
  // later ones false.
  ++PartsBroke;
  return PartsBroke < kMaxPartBreaks;
}

void EnemyBehavior::HitCharacter() {
  // The blow is scheduled ahead of time, so the enemy may have died between the swing and this
  // call.
  if (IsDead) return;
  if (CharacterControl::Instance) CharacterControl::Instance->CharacterGotHit(AttackDamage);
}

void EnemyBehavior::PlayRoarSound() {
  const AudioClip* clip = PickClip(ZombieRoarSound, "ZombieRoarSound", gameObject());
  const float volume = Random::Range(kMinSoundVolume, kMaxSoundVolume);
  if (clip && SoundAndVibrationManager::Instance)
    SoundAndVibrationManager::Instance->PlayCustomSound(clip, transform().position(), volume, 1.0f);
}

void EnemyBehavior::PlayAttackSound() {
  const AudioClip* clip = PickClip(ZombieAttackSound, "ZombieAttackSound", gameObject());
  const float volume = Random::Range(kMinSoundVolume, kMaxSoundVolume);
  if (clip && SoundAndVibrationManager::Instance)
    SoundAndVibrationManager::Instance->PlayCustomSound(clip, transform().position(), volume, 1.0f);
}

}  // namespace horde
