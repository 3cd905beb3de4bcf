#pragma once
// Abstract base of every enemy (the zombie and the two bosses). A stage shows its enemies and wires
// them with SetUp, later starts them with SetActive; hits arrive from the body parts and the pet
// through GetHit. The base owns what every kind shares: health, the body parts, the hit reaction,
// death (ragdoll, removal from the stage, despawn), the roar and attack sounds and the blow that
// reaches the player. What differs between kinds is left to the abstract operations.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset_database.h"
#include "platform/core/component.h"

namespace horde {

class Animator;
class Collider;
class LocalAvoidance;
class PathAgent;
class SingleStageManager;

class EnemyBehavior : public Component {
  HORDE_COMPONENT(EnemyBehavior, Component)
 public:
  using AudioClips = std::vector<AssetRef<AudioClip>>;

  static constexpr float kHitReactionTime = 0.7f;  // a reaction blocks the next one this long
  static constexpr float kHitFadeFraction = 0.1f;  // of the reaction state's length
  static constexpr float kRagdollDelay = 0.2f;     // after death, physics takes the body
  static constexpr float kDespawnDelay = 2.0f;     // after death, the enemy is hidden for good
  static constexpr float kBlowDelay = 0.5f;        // from the attack animation to the blow
  static constexpr int kMaxPartBreaks = 5;         // break attempts below this count are allowed
  static constexpr float kMinSoundVolume = 0.2f;
  static constexpr float kMaxSoundVolume = 0.5f;
  static constexpr int kHitLayer = 1;

  void CheckFields(FieldCheck& check) const override;

  float MaxHP = 0;
  float HP = 0;
  float MoveSpeed = 0;
  float AttackTime = 0;
  float AttackDamage = 0;
  AudioClips ZombieRoarSound;
  AudioClips ZombieAttackSound;
  Handle<PathAgent> AI;
  bool IsDead = false;
  Handle<Animator> Anim;
  bool JustGetHit = false;

  // Operations in slot order.
  virtual void SetUp();
  virtual void SetActive() = 0;
  virtual void SetAnimator() = 0;
  virtual void AttackBehavior() = 0;
  virtual void TurnToCrawl() = 0;
  virtual void DieBehavior() = 0;
  // ReactionType is the name of the body part hit ("Head", "Body", "LeftHand", ...).
  virtual void SetHitReaction(const std::string& ReactionType);
  virtual void GetHit(float Damage);
  virtual void PlayRoarSound();
  virtual void PlayAttackSound();
  virtual void Die();
  virtual void HitCharacter();

  // Counts a body-part break attempt; true while fewer than kMaxPartBreaks have been made.
  bool GetIfCanBreak();
  // A blast at `from` throws the body away at `speed` metres a second once it falls limp (at once
  // if it already has); the strongest push since death wins. A living enemy keeps it for its death.
  void PushAway(const Vec3& from, float speed);

  // For tests and tools.
  SingleStageManager* GetStageParent() const { return StageParent.Get(); }
  int GetPartsBroke() const { return PartsBroke; }

 protected:
  EnemyBehavior() = default;

 private:
  void ResetHit();
  void TurnOnRagdoll();
  void TurnOffObject();

  Handle<SingleStageManager> StageParent;
  int PartsBroke = 0;
  Handle<LocalAvoidance> RVO;
  Handle<Collider> RootCollider;
  bool ragdollOn_ = false;
  float pushSpeed_ = 0;
  Vec3 pushFrom_{0, 0, 0};
  void ApplyPush();
};

}  // namespace horde
