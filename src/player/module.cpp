/*
 * Asks for the static type of each player component, with the abstract bases named ahead of the
 * types derived from them. A component added to this module needs its own line in the function.
 */
#include "player/module.h"

#include "player/character_behavior.h"
#include "player/character_control.h"
#include "player/follower_behavior.h"
#include "player/inventory_manager.h"
#include "player/pet_behavior.h"
#include "player/power_up_pet.h"
#include "player/reward_gun.h"
#include "player/reward_item_behavior.h"
#include "player/reward_powers.h"

namespace horde {

void RegisterPlayerTypes() {
  CharacterControl::StaticType();
  CharacterBehavior::StaticType();
  RewardItemBehavior::StaticType();
  RewardGun::StaticType();
  RewardPowers::StaticType();
  PowerUpPet::StaticType();
  FollowerBehavior::StaticType();
  PetBehavior::StaticType();
  InventoryManager::StaticType();
}

}  // namespace horde
