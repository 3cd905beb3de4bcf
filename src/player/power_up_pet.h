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

  // Makes the pet now, hidden, for the reward to bring out when it is taken in a fight (a pet made
  // then would take heap memory mid-fight). Called by the level's set-up; a reward taken again,
  // or one whose pet was never made, makes a new pet as before.
  void PreparePet();

 private:
  Handle<GameObject> waiting_;  // the hidden pet, under a hidden holder at the root
};

}  // namespace horde
