/*
 * Makes a prop blow up after enough projectile hits, or at once when a blast touches it, so
 * neighbouring props can set each other off.
 */
#include "combat/object_explosion.h"

#include "combat/explosion_control.h"
#include "combat/feedback_calls.h"
#include "platform/core/log.h"
#include "platform/physics/collision.h"

namespace horde {

HORDE_DEFINE_COMPONENT(ObjectExplosion)
void ObjectExplosion::Describe(TypeBuilder<ObjectExplosion>& b) {
  b.Field("NumberOfHit", &ObjectExplosion::NumberOfHit).Field("Explosion", &ObjectExplosion::Explosion);
}

void ObjectExplosion::OnCollisionEnter(const Collision& collision) {
  // Explode hides the prop, so this test drops contacts that arrive afterwards and keeps it from
  // going off twice.
  if (!collision.gameObject || !gameObject().activeInHierarchy()) return;
  const int layer = collision.gameObject->layer();
  if (layer == kProjectileLayer) {
    // With NumberOfHit at 3 the third projectile sets it off; at 1 or below, the first does.
    if (--NumberOfHit <= 0) Explode();
  } else if (layer == kExplosionLayer) {
    Log::Info("Hit Explosion");
    Explode();
  }
}

void ObjectExplosion::Explode() {
  if (GameObject* blast = Explosion.Get()) {
    blast->SetActive(true);
    // Detached first: the prop hides below, and its blast must outlive it.
    blast->SetParent(combat_feedback::Storage(), true);
    if (ExplosionControl* control = blast->GetComponent<ExplosionControl>()) {
      control->SetDamage(kBlastDamage);
      control->Explode();
    }
  }
  gameObject().SetActive(false);
}

}  // namespace horde
