#pragma once
// A debugging aid: drives the arms' and gun's animators straight from keys (F fire, R reload,
// S held inspects, W held runs), bypassing the character.
#include "platform/core/component.h"

namespace horde {

class Animator;

class CharacterBehavior : public Component {
  HORDE_COMPONENT(CharacterBehavior, Component)
 public:
  Handle<Animator> CharacterAnim;
  Handle<Animator> GunAnim;

  void OnUpdate() override;
};

}  // namespace horde
