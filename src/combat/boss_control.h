#pragma once
// What both bosses share: a roar before they walk, the attack routine once they have arrived, no
// random poses, no crawling, and a big coin drop. Each kind decides on its own when it has arrived.
#include "combat/enemy_behavior.h"
#include "platform/math/math.h"

namespace horde {

class BossControl : public EnemyBehavior {
  HORDE_COMPONENT(BossControl, EnemyBehavior)
 public:
  static constexpr float kRoarTime = 1.5f;  // from the roar to the first step
  static constexpr int kMinCoins = 10;      // integer draw in [kMinCoins, kMaxCoinsExclusive)
  static constexpr int kMaxCoinsExclusive = 13;

  void SetActive() override;
  // Bosses keep the poses of their animation controller and ignore broken legs.
  void SetAnimator() override {}
  void TurnToCrawl() override {}
  void DieBehavior() override;

  void OnUpdate() override;

  // For tests and tools.
  bool GetReachedPlayer() const { return ReachedPlayer; }
  bool GetIsActive() const { return IsActive; }
  const Vec3& GetTargetPos() const { return TargetPos; }

 protected:
  BossControl() = default;
  // Fires the attack animation and sound; the blow lands kBlowDelay later.
  void Attack();
  // Stops the boss where it is and starts striking.
  void Arrive(bool setStopFlag);

  Vec3 TargetPos{0, 0, 0};
  bool HasTarget = false;  // the stage has set the boss going and TargetPos holds its goal
  bool ReachedPlayer = false;
  bool IsActive = false;

 private:
  void StartBehavior();
  Routine StartAttack();
};

}  // namespace horde
