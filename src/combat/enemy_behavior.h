#pragma once
// Abstract base of every enemy (the zombie and the two bosses). A stage places its enemies with
// SetUp and starts them with SetActive; hits arrive through GetHit. The shared behaviour (wiring of
// body parts, hit reactions, death, ragdoll, blows to the player) lives here as the enemy kinds land.
#include <string>

#include "platform/core/component.h"

namespace horde {

class EnemyBehavior : public Component {
  HORDE_COMPONENT(EnemyBehavior, Component)
 public:
  float MaxHP = 0;
  float HP = 0;
  float MoveSpeed = 0;
  float AttackTime = 0;
  float AttackDamage = 0;
  bool IsDead = false;
  bool JustGetHit = false;

  // Operations in slot order.
  virtual void SetUp() = 0;
  virtual void SetActive() = 0;
  virtual void SetAnimator() = 0;
  virtual void AttackBehavior() = 0;
  virtual void TurnToCrawl() = 0;
  virtual void DieBehavior() = 0;
  virtual void SetHitReaction(const std::string& reactionType) = 0;
  virtual void GetHit(float damage) = 0;
  virtual void PlayRoarSound() = 0;
  virtual void PlayAttackSound() = 0;
  virtual void Die() = 0;
  virtual void HitCharacter() = 0;

 protected:
  EnemyBehavior() = default;
};

}  // namespace horde
