#include "player/module.h"

#include "player/character_behavior.h"
#include "player/character_control.h"
#include "player/reward_item_behavior.h"

namespace horde {

void RegisterPlayerTypes() {
  CharacterControl::StaticType();
  CharacterBehavior::StaticType();
  RewardItemBehavior::StaticType();
}

}  // namespace horde
