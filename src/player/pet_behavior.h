#pragma once
// The pet dog: walks on its own path agent to a place beside the player and runs along to each
// stage; while the player may fire it picks the nearest enemy of the stage, runs up to it, plays
// its attack, bites for a fixed damage and pauses before the next. It barks whenever it is sent
// somewhere and whenever it attacks.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset_database.h"
#include "player/follower_behavior.h"

namespace horde {

class PathAgent;
class Animator;

class PetBehavior : public FollowerBehavior {
  HORDE_COMPONENT(PetBehavior, FollowerBehavior)
 public:
  // Speed the pet runs at to go between stages, whatever MoveSpeed says.
  static constexpr float kTravelSpeed = 7.0f;
  static constexpr float kTravelEndDistance = 0.1f;
  // How close counts as having reached the enemy.
  static constexpr float kAttackReach = 2.0f;
  // Length of the attack animation before the bite lands.
  static constexpr float kAttackAnimSeconds = 0.5f;
  static constexpr float kTurnRate = 5.0f;
  static constexpr float kBarkVolume = 0.7f;

  Handle<PathAgent> AI;
  float MoveSpeed = 5.0f;
  float AttackDamage = 10.0f;
  float AttackTime = 1.0f;
  bool IsAttacking = false;
  // The enemy list of the stage the player stands in: the stage's own list, so it shrinks as
  // enemies die. Null until the first attack.
  const std::vector<Handle<GameObject>>* Enemies = nullptr;
  Handle<Animator> Anim;
  std::vector<AssetRef<AudioClip>> BarkSounds;

  void OnUpdate() override;
  // Hidden, the pet stops attacking: its routine goes with the object's routines.
  void OnDisable() override;

  void SetUp() override;
  void StartAttack() override;
  void StopAttack() override;
  void MoveToPosition(const Vec3& Pos) override;

  // The enemy of Enemies nearest to the pet in a straight line; the earlier one on a tie.
  GameObject* GetNearestEnemy() const;

 private:
  void AnimBehavior();
  void Bark();
  Routine StartAttackBehavior();
  void Bite(GameObject& target);

  RoutineId attackRoutine_;
};

}  // namespace horde
