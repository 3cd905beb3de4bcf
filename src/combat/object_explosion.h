#pragma once
// An explosive prop (a red barrel): blows up after a number of projectile hits, or at once when a
// blast reaches it; its own blast then deals 500 to what it touches, so props set each other off.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace horde {

class ObjectExplosion : public Component {
  HORDE_COMPONENT(ObjectExplosion, Component)
 public:
  static constexpr int kProjectileLayer = 15;
  static constexpr int kExplosionLayer = 22;
  static constexpr float kBlastDamage = 500.0f;

  void OnCollisionEnter(const Collision& collision) override;
  // Only projectiles and blasts set it off.
  unsigned ContactLayers() const override { return 1u << kProjectileLayer | 1u << kExplosionLayer; }

  int GetNumberOfHit() const { return NumberOfHit; }
  GameObject* GetExplosion() const { return Explosion.Get(); }

 private:
  void Explode();

  int NumberOfHit = 3;
  Handle<GameObject> Explosion;
};

}  // namespace horde
