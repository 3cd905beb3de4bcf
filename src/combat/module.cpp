#include "combat/module.h"

#include "combat/enemy_behavior.h"

namespace horde {

void RegisterCombatTypes() { EnemyBehavior::StaticType(); }

}  // namespace horde
