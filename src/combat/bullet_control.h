#pragma once
// One projectile of a gun's pool (layer 15). It carries the damage the gun gave it to whatever body
// part it touches, shows an impact by surface tag, sets off its own explosion object when it has
// one, and hides itself after the first contact of a flight or when it leaves the flight volume.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace horde {

class TrailRenderer;

class BulletControl : public Component {
  HORDE_COMPONENT(BulletControl, Component)
 public:
  // Kind of shot; informative only: a projectile explodes exactly when it has an explosion object.
  enum class BulletType { Normal = 0, Rocket = 1, Grenade = 2 };

  static constexpr int kProjectileLayer = 15;
  static constexpr int kFlightVolumeLayer = 6;

  // Called by the gun for each projectile it launches; also clears the trail of a reused one.
  void SetDamage(float damage);
  float GetDamage() const { return Damage; }
  // The number of the shot that threw this projectile (for the run's hit count; 0 when unknown).
  void SetShot(long long shot) { Shot = shot; }
  long long GetShot() const { return Shot; }
  GameObject* GetExplosionEffect() const { return ExplosionEffect.Get(); }
  TrailRenderer* GetTrail() const { return Trail.Get(); }

  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void SetOffExplosion(const Vec3& point);
  void PlaySurfaceImpact(const GameObject& surface, const Vec3& normal);

  float Damage = 0;
  long long Shot = 0;
  Handle<GameObject> ExplosionEffect;  // child explosion object of rockets and grenades
  Handle<TrailRenderer> Trail;         // found on the first SetDamage
};

}  // namespace horde

HORDE_ENUM(horde::BulletControl::BulletType, {{"Normal", 0}, {"Rocket", 1}, {"Grenade", 2}})
