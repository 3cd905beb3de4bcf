/*
 * Hides itself on its first contact, leaving a blood effect at the contact point turned along the
 * surface normal, or on leaving a trigger on the flight volume layer.
 */
#include "combat/projectile.h"

#include "combat/feedback_calls.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "weapon_kit/character_behaviour.h"
#include "weapon_kit/service_locator.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Projectile)
void Projectile::Describe(TypeBuilder<Projectile>&) {}

void Projectile::OnStart() {
  CharacterBehaviour* character = ServiceLocator::Of(scene()).GameMode().GetPlayerCharacter();
  if (!character) return;
  Collider* own = GetComponent<Collider>();
  Collider* theirs = character->gameObject().GetComponent<Collider>();
  if (own && theirs) Physics::IgnoreCollision(own, theirs, true);
}

void Projectile::OnCollisionEnter(const Collision& collision) {
  // Several contacts can be reported before the hidden object stops taking part; after the first
  // one has hidden it, the rest must not spawn a second effect.
  if (!gameObject().activeInHierarchy()) return;
  const ContactPoint& contact = collision.GetContact(0);
  combat_feedback::SpawnEffectOnBulletImpact("Blood Effect", contact.point, math::LookRotation(contact.normal));
  gameObject().SetActive(false);
}

void Projectile::OnTriggerExit(Collider& other) {
  if (other.gameObject().layer() == kFlightVolumeLayer) gameObject().SetActive(false);
}

}  // namespace horde
