#pragma once
// The pet reward: a new pet is made one unit behind the player and joins the player's followers,
// which sets it up and sends it to its place beside the player. Each pet reward adds one more.
#include "platform/core/asset_database.h"
#include "player/reward_item_behavior.h"

namespace horde {

class PowerUpPet : public RewardItemBehavior {
  HORDE_COMPONENT(PowerUpPet, RewardItemBehavior)
 public:
  // Carries a FollowerBehavior and a path agent.
  AssetRef<Template> Pet;

  void ApplyItemToCharacter() override;
  void UsedItem() override {}
  void FinishedUsedItem() override {}
};

}  // namespace horde
