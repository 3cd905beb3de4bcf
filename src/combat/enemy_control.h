#pragma once
// The ordinary zombie. Started by its stage, it walks to the stage's enemy target point, stops once
// it is within reach of the player's character and from then on strikes every AttackTime until it
// dies. Random idle, walk and attack poses keep a crowd out of step; a lost leg makes it crawl.
#include "combat/enemy_behavior.h"
#include "platform/math/math.h"

namespace horde {

class EnemyControl : public EnemyBehavior {
  HORDE_COMPONENT(EnemyControl, EnemyBehavior)
 public:
  static constexpr float kReach = 2.5f;  // straight-line distance to the player's character
  static constexpr float kCrawlSpeed = 0.5f;
  static constexpr int kMinCoins = 3;  // integer draw in [kMinCoins, kMaxCoinsExclusive)
  static constexpr int kMaxCoinsExclusive = 5;

  // The "MoveSpeed" animation blend for a walking speed.
  static float WalkBlend(float moveSpeed);

  void SetActive() override;
  void SetAnimator() override;
  void AttackBehavior() override;
  void TurnToCrawl() override;
  void DieBehavior() override;
  // Fires the attack animation and sound; the blow lands kBlowDelay later.
  void Attack();

  void OnUpdate() override;

  // For tests and tools.
  bool GetReachedPlayer() const { return ReachedPlayer; }
  bool GetIsActive() const { return IsActive; }
  bool GetIsCrawling() const { return IsCrawling; }
  const Vec3& GetTargetPos() const { return TargetPos; }

 private:
  Routine StartAttack();

  Vec3 TargetPos{0, 0, 0};
  bool ReachedPlayer = false;
  bool IsActive = false;
  bool IsCrawling = false;
};

}  // namespace horde
