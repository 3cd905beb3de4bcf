/*
 * Turns a contact on one body part into damage for the whole enemy. OnCollisionEnter reads the raw
 * damage by layer, varies it and shows it, then passes the final figure to PartGetHit. That wears
 * down the part, possibly breaking it, and forwards the same damage to the enemy. SetEnemyBehavior
 * must have run before, since without an enemy PartGetHit does nothing.
 */
#include "combat/hit_detector.h"

#include <array>

#include "combat/bullet_control.h"
#include "combat/enemy_behavior.h"
#include "combat/explosion_control.h"
#include "combat/feedback_calls.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "services/run_stats.h"

namespace horde {

HORDE_DEFINE_COMPONENT(HitDetector)
void HitDetector::Describe(TypeBuilder<HitDetector>& b) {
  b.Field("Part", &HitDetector::Part)
      .Field("IsBreakable", &HitDetector::IsBreakable)
      .Field("PartHP", &HitDetector::PartHP)
      .Field("IsDeactivated", &HitDetector::IsDeactivated)
      .Field("Enemy", &HitDetector::Enemy);
}

const std::string& HitDetector::PartName(PartPos part) {
  // A value outside the enum (never from scene data, which is checked) reads as the body.
  const std::string& name = EnumName(part);
  return name == "?" ? EnumName(PartPos::Body) : name;
}

void HitDetector::SetEnemyBehavior(EnemyBehavior* enemySource) {
  Enemy = Handle<EnemyBehavior>(enemySource);
  if (!IsBreakable || !enemySource) return;
  // With a MaxHP of 100 the head holds 50 and any other breakable part 20.
  PartHP = Part == PartPos::Head ? enemySource->MaxHP * 0.5f : enemySource->MaxHP / 5.0f;
}

bool HitDetector::ReadDamage(const GameObject& other, float& damage) {
  if (other.layer() == kProjectileLayer) {
    const BulletControl* bullet = other.GetComponent<BulletControl>();
    damage = bullet ? bullet->GetDamage() : 0.0f;
    // A projectile without a BulletControl still counts as a hit, with zero damage.
    return true;
  }
  if (other.layer() == kExplosionLayer) {
    // The touched sphere need not carry the component itself, so its parents are searched as well.
    const ExplosionControl* blast = other.GetComponentInParent<ExplosionControl>(true);
    damage = blast ? blast->GetDamage() : 0.0f;
    return true;
  }
  return false;
}

void HitDetector::OnCollisionEnter(const Collision& collision) {
  if (IsDeactivated || !collision.gameObject) return;
  float damage = 0;
  if (!ReadDamage(*collision.gameObject, damage)) return;
  const ContactPoint& contact = collision.GetContact(0);
  const Vec3 point = contact.point;
  const Quat splashRotation = math::LookRotation(-contact.normal);
  if (collision.gameObject->layer() == kProjectileLayer) {
    const BulletControl* bullet = collision.gameObject->GetComponent<BulletControl>();
    RunStats::ProjectileHit(bullet ? bullet->GetShot() : 0);
  }
  const float finalDamage = SetDamageEffectAtImpact(damage, point);
  combat_feedback::SpawnEffectOnBulletImpact("Blood Effect", point, splashRotation);
  PartGetHit(finalDamage);
  if (collision.gameObject->layer() == kExplosionLayer) {
    const ExplosionControl* blast = collision.gameObject->GetComponentInParent<ExplosionControl>(true);
    // A sphere touching several parts gets here once for each; while the push is waiting, PushAway
    // ignores the repeats because their speed is no higher.
    if (EnemyBehavior* enemy = Enemy.Get(); enemy && blast && blast->GetPush() > 0)
      enemy->PushAway(blast->transform().position(), blast->GetPush());
  }
}

float HitDetector::SetDamageEffectAtImpact(float damage, const Vec3& pos) {
  // A damage of 10 becomes 8 to 12, and a critical hit doubles that to 16 to 24.
  float dealt = damage + Random::Range(-kDamageSpread * damage, kDamageSpread * damage);
  const bool critical = Random::Range(0.0f, 1.0f) <= GetCriticalChance();
  if (critical) dealt *= 2.0f;
  combat_feedback::SpawnDamageText(dealt, critical, pos);
  return dealt;
}

void HitDetector::PartGetHit(float damage) {
  EnemyBehavior* enemy = Enemy.Get();
  if (!enemy) return;
  if (IsBreakable) {
    // The part's loss is not taken off the enemy's share. Two hits of 12 on a limb with 20 leave
    // 8, then -4, and break it, while the enemy loses the full 24.
    PartHP -= damage;
    if (PartHP <= 0) {
      BreakPart();
      // The consequence follows the part's health, not whether it came off: a refused leg still
      // makes the zombie crawl.
      if (Part == PartPos::LeftLeg || Part == PartPos::RightLeg)
        enemy->TurnToCrawl();
      else if (Part == PartPos::Head)
        enemy->Die();
    }
  }
  // The reaction goes before GetHit, which may kill: SetHitReaction ignores the dead, so in the
  // other order a killing shot would show none. A lost head has already called Die, so it gets no
  // reaction.
  enemy->SetHitReaction(PartName(Part));
  enemy->GetHit(damage);
}

void HitDetector::BreakPart() {
  EnemyBehavior* enemy = Enemy.Get();
  // GetIfCanBreak is called before the head test, so a head uses up an attempt as well, though it
  // comes off regardless of the limit. A refused part keeps its collider and can still be hit.
  if (enemy && !enemy->GetIfCanBreak() && Part != PartPos::Head) return;
  transform().SetLocalScale(Vec3(0.0f));
  const Vec3 at = transform().position();
  if (GameObject* gore = combat_feedback::GetPrefabForControl("GoreEffect")) gore->transform().SetPosition(at);
  // Joint first: it holds the body, and the body holds the collider.
  if (auto* joint = GetComponent<CharacterJoint>()) scene().Destroy(joint);
  if (auto* collider = GetComponent<Collider>()) scene().Destroy(collider);
  if (auto* body = GetComponent<Rigidbody>()) scene().Destroy(body);
  combat_feedback::PlayBloodSound(at);
  // Makes OnCollisionEnter ignore any contact that still arrives for the lost part.
  IsDeactivated = true;
}

}  // namespace horde
