/*
 * Registers the abstract reward type with its use count, declared with minimum 0, and finished
 * flag.
 */
#include "player/reward_item_behavior.h"

namespace horde {

HORDE_DEFINE_COMPONENT(RewardItemBehavior)
void RewardItemBehavior::Describe(TypeBuilder<RewardItemBehavior>& b) {
  b.Field("NumberOfUse", &RewardItemBehavior::NumberOfUse, {.min = 0.0})
      .Field("FinishedUse", &RewardItemBehavior::FinishedUse);
}

}  // namespace horde
