#pragma once
// Abstract base of the rewards a stage offers (a power-up gun, a stat boost, a pet). A reward is
// applied to the player when its flight from the stage ends.
#include "platform/core/component.h"

namespace horde {

class RewardItemBehavior : public Component {
  HORDE_COMPONENT(RewardItemBehavior, Component)
 public:
  int NumberOfUse = 0;
  bool FinishedUse = false;

  virtual void ApplyItemToCharacter() = 0;
  virtual void UsedItem() = 0;
  virtual void FinishedUsedItem() = 0;

 protected:
  RewardItemBehavior() = default;
};

}  // namespace horde
