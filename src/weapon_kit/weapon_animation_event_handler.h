#pragma once
// Sits on a gun's animated object and relays the gun animation's casing event to the gun.
#include "platform/core/component.h"

namespace horde {

class WeaponBehaviour;

class WeaponAnimationEventHandler : public Component {
  HORDE_COMPONENT(WeaponAnimationEventHandler, Component)
 public:
  Handle<WeaponBehaviour> weapon;

  // The gun is a sibling on the same object; only its existence is needed, not its set-up.
  void OnCreate() override;
  void OnEjectCasing();
};

}  // namespace horde
