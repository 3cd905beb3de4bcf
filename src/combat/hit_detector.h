#pragma once
// One body part of an enemy's ragdoll. Projectiles (layer 15) and blast spheres (layer 22) that
// touch it deal their damage through it: varied, maybe critical, shown as a number and a blood
// splash, worn off the part's own health when the part can be shot off, then handed to the enemy.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace horde {

class EnemyBehavior;

class HitDetector : public Component {
  HORDE_COMPONENT(HitDetector, Component)
 public:
  // The names double as the enemy's hit-reaction names.
  enum class PartPos { Head = 0, Body = 1, LeftHand = 2, RightHand = 3, LeftLeg = 4, RightLeg = 5 };

  static constexpr int kProjectileLayer = 15;
  static constexpr int kExplosionLayer = 22;
  static constexpr float kHeadCriticalChance = 0.3f;
  static constexpr float kCriticalChance = 0.1f;
  static constexpr float kDamageSpread = 0.2f;

  // Called by the enemy's set-up for each ragdoll body; gives a breakable part its health.
  void SetEnemyBehavior(EnemyBehavior* enemySource);
  // Applies an already final damage to the part and the enemy.
  void PartGetHit(float damage);

  void OnCollisionEnter(const Collision& collision) override;
  // Only projectiles and blasts deal damage (ReadDamage): a part brushing the ground or another
  // enemy's limbs is nothing to it.
  unsigned ContactLayers() const override { return 1u << kProjectileLayer | 1u << kExplosionLayer; }

  PartPos GetPart() const { return Part; }
  bool GetIsBreakable() const { return IsBreakable; }
  float GetPartHP() const { return PartHP; }
  bool GetIsDeactivated() const { return IsDeactivated; }
  EnemyBehavior* GetEnemy() const { return Enemy.Get(); }
  float GetCriticalChance() const { return Part == PartPos::Head ? kHeadCriticalChance : kCriticalChance; }
  static const std::string& PartName(PartPos part);

 private:
  void BreakPart();
  float SetDamageEffectAtImpact(float damage, const Vec3& pos);
  // Damage of what touched the part, by its layer; false for a layer that deals none.
  static bool ReadDamage(const GameObject& other, float& damage);

  PartPos Part = PartPos::Body;
  bool IsBreakable = false;
  float PartHP = 0;
  bool IsDeactivated = false;
  Handle<EnemyBehavior> Enemy;
};

}  // namespace horde

HORDE_ENUM(horde::HitDetector::PartPos,
           {{"Head", 0}, {"Body", 1}, {"LeftHand", 2}, {"RightHand", 3}, {"LeftLeg", 4}, {"RightLeg", 5}})
