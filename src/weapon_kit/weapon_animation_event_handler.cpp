/*
 * Offers OnEjectCasing by name through Describe and passes each call to the gun found on the same
 * object at creation, or does nothing without one.
 */
#include "weapon_kit/weapon_animation_event_handler.h"

#include "weapon_kit/weapon_behaviour.h"

namespace horde {

HORDE_DEFINE_COMPONENT(WeaponAnimationEventHandler)
void WeaponAnimationEventHandler::Describe(TypeBuilder<WeaponAnimationEventHandler>& b) {
  b.Op("OnEjectCasing", &WeaponAnimationEventHandler::OnEjectCasing);
}

void WeaponAnimationEventHandler::OnCreate() {
  weapon = Handle<WeaponBehaviour>(GetComponent<WeaponBehaviour>());
}

void WeaponAnimationEventHandler::OnEjectCasing() {
  if (WeaponBehaviour* w = weapon.Get()) w->EjectCasing();
}

}  // namespace horde
