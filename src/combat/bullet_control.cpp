#include "combat/bullet_control.h"

#include "combat/explosion_control.h"
#include "combat/feedback_calls.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/render/trail_renderer.h"

namespace horde {

HORDE_DEFINE_COMPONENT(BulletControl)
void BulletControl::Describe(TypeBuilder<BulletControl>& b) {
  b.Field("Damage", &BulletControl::Damage)
      .Field("ExplosionEffect", &BulletControl::ExplosionEffect)
      .Field("Trail", &BulletControl::Trail);
}

void BulletControl::SetDamage(float damage) {
  Damage = damage;
  // A reused projectile must not streak from where it last flew; the first launch has nothing to
  // clear yet.
  if (TrailRenderer* trail = Trail.Get()) {
    trail->Clear();
    return;
  }
  Trail = Handle<TrailRenderer>(GetComponentInChildren<TrailRenderer>(true));
}

void BulletControl::OnCollisionEnter(const Collision& collision) {
  if (!gameObject().activeInHierarchy()) return;
  const ContactPoint& contact = collision.GetContact(0);
  if (ExplosionEffect) SetOffExplosion(contact.point);
  if (collision.gameObject) PlaySurfaceImpact(*collision.gameObject, contact.normal);
  gameObject().SetActive(false);
}

void BulletControl::OnTriggerExit(Collider& other) {
  if (other.gameObject().layer() == kFlightVolumeLayer) gameObject().SetActive(false);
}

void BulletControl::SetOffExplosion(const Vec3& point) {
  GameObject* blast = ExplosionEffect.Get();
  // Detached from the projectile so that hiding the projectile does not hide the blast; the same
  // object is carried back on every later flight only by this field, not by the hierarchy.
  blast->SetParent(combat_feedback::Storage(), true);
  blast->transform().SetPosition(point);
  if (!blast->activeSelf()) blast->SetActive(true);
  ExplosionControl* control = blast->GetComponent<ExplosionControl>();
  if (!control) return;
  control->SetDamage(Damage);
  control->Explode();
}

void BulletControl::PlaySurfaceImpact(const GameObject& surface, const Vec3& normal) {
  const char* effect = nullptr;
  if (surface.tag == "Concrete")
    effect = "ConcreteImpact";
  else if (surface.tag == "Metal")
    effect = "MetalImpact";
  if (!effect) return;
  combat_feedback::PlayImpactEffect(effect, transform().position(), math::LookRotation(normal));
}

}  // namespace horde
