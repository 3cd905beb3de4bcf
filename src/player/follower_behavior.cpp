/*
 * Registers the abstract follower type, which exposes no fields or operations.
 */
#include "player/follower_behavior.h"

namespace horde {

HORDE_DEFINE_COMPONENT(FollowerBehavior)
void FollowerBehavior::Describe(TypeBuilder<FollowerBehavior>&) {}

}  // namespace horde
