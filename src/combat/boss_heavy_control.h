#pragma once
// The heavy boss: walks until the path left to its destination is short, then stands and strikes.
#include "combat/boss_control.h"

namespace horde {

class BossHeavyControl : public BossControl {
  HORDE_COMPONENT(BossHeavyControl, BossControl)
 public:
  static constexpr float kArrivalPath = 3.0f;  // remaining path length, not straight distance

  void AttackBehavior() override;
  using BossControl::Attack;
};

}  // namespace horde
