#pragma once
// The power-up gun reward. It sits on a gun object next to that gun's Weapon, which treats itself
// as a power-up gun because this component is there and counts its magazines from NumberOfUse.
// Picking it hands the gun itself to the player; when the last magazine is spent the player gets
// their own gun back and this one is discarded.
#include "player/reward_item_behavior.h"

namespace horde {

class RewardGun : public RewardItemBehavior {
  HORDE_COMPONENT(RewardGun, RewardItemBehavior)
 public:
  void ApplyItemToCharacter() override;
  // One magazine spent (called by the gun each time a shot empties it).
  void UsedItem() override;
  // Runs the removal once, whoever asks.
  void FinishedUsedItem() override;
  // Key M ends the power-up gun at once.
  void OnUpdate() override;
};

}  // namespace horde
