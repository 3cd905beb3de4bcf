/*
 * Gathers the module's component types behind one call, so that code outside needs none of their
 * headers.
 */
#include "combat/module.h"

#include "combat/boss_control.h"
#include "combat/boss_heavy_control.h"
#include "combat/boss_run_fast_control.h"
#include "combat/bullet_control.h"
#include "combat/enemy_behavior.h"
#include "combat/enemy_control.h"
#include "combat/explosion_control.h"
#include "combat/hit_detector.h"
#include "combat/object_explosion.h"
#include "combat/projectile.h"

namespace horde {

// A new combat component gets its own line here. The abstract EnemyBehavior is listed too, ahead
// of EnemyControl, which derives from it.
void RegisterCombatTypes() {
  EnemyBehavior::StaticType();
  EnemyControl::StaticType();
  BossControl::StaticType();
  BossHeavyControl::StaticType();
  BossRunFastControl::StaticType();
  HitDetector::StaticType();
  BulletControl::StaticType();
  ExplosionControl::StaticType();
  ObjectExplosion::StaticType();
  Projectile::StaticType();
}

}  // namespace horde
