#include "combat/enemy_behavior.h"

namespace horde {

HORDE_DEFINE_COMPONENT(EnemyBehavior)
void EnemyBehavior::Describe(TypeBuilder<EnemyBehavior>& b) {
  b.Field("MaxHP", &EnemyBehavior::MaxHP, {.min = 0.0})
      .Field("HP", &EnemyBehavior::HP)
      .Field("MoveSpeed", &EnemyBehavior::MoveSpeed, {.min = 0.0})
      .Field("AttackTime", &EnemyBehavior::AttackTime, {.min = 0.0})
      .Field("AttackDamage", &EnemyBehavior::AttackDamage, {.min = 0.0})
      .Field("IsDead", &EnemyBehavior::IsDead)
      .Field("JustGetHit", &EnemyBehavior::JustGetHit)
      .Op("Die", &EnemyBehavior::Die)
      .Op("HitCharacter", &EnemyBehavior::HitCharacter);
}

}  // namespace horde
