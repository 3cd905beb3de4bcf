#pragma once
// Sits on the arms' animated object and turns the events placed in the arms' animations into calls
// on the player character. Without a character the events are ignored.
#include "platform/core/component.h"

namespace horde {

class CharacterBehaviour;

class CharacterAnimationEventHandler : public Component {
  HORDE_COMPONENT(CharacterAnimationEventHandler, Component)
 public:
  Handle<CharacterBehaviour> playerCharacter;

  // At creation the game-mode service already answers: the character is found by type, not by
  // its own set-up.
  void OnCreate() override;

  void OnEjectCasing();
  void OnAmmunitionFill(int amount);
  void OnSetActiveKnife(int active);
  void OnGrenade();
  void OnSetActiveMagazine(int active);
  void OnAnimationEndedBolt();
  void OnAnimationEndedReload();
  void OnAnimationEndedGrenadeThrow();
  void OnAnimationEndedMelee();
  void OnAnimationEndedInspect();
  void OnAnimationEndedHolster();
  void OnSlideBack(int back);
  // The gun is raised for inspection: the upgrade screen opens.
  void OnAnimationUpgradeStart();
};

}  // namespace horde
