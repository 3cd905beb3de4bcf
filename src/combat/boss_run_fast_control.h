#pragma once
// The fast boss: dashes sideways for half a second when a hit lands while it is on its way, then
// walks on and cannot dodge again for two seconds. It has arrived within a straight distance of 3
// of the enemy target point.
#include "combat/boss_control.h"

namespace horde {

class BossRunFastControl : public BossControl {
  HORDE_COMPONENT(BossRunFastControl, BossControl)
 public:
  static constexpr float kArrivalDistance = 3.0f;
  static constexpr float kDodgeSide = 1.5f;
  static constexpr float kDodgeMinForward = 0.5f;
  static constexpr float kDodgeMaxForward = 0.6f;
  static constexpr float kDodgeTime = 0.5f;
  static constexpr float kRecoverTime = 2.0f;
  static constexpr float kDodgeSpeed = 20.0f;
  static constexpr float kDodgeAcceleration = 50.0f;
  static constexpr float kDodgeRotationSpeed = 1000.0f;
  // After a dodge these stay for the rest of the boss's life, whatever the scene set.
  static constexpr float kWalkAcceleration = 5.0f;
  static constexpr float kWalkRotationSpeed = 180.0f;

  void AttackBehavior() override;
  void SetHitReaction(const std::string& ReactionType) override;

  bool GetIsEscaping() const { return IsEscaping; }

 private:
  Routine StartEscapeing();

  bool IsEscaping = false;
};

}  // namespace horde
