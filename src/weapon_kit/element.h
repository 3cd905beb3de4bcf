#pragma once
// Base of the kit's heads-up-display elements: each frame, once the player character and its
// inventory are known, it takes the equipped gun and lets the element draw it.
#include "platform/core/component.h"

namespace horde {

class CharacterBehaviour;
class GameModeService;
class InventoryBehaviour;
class WeaponBehaviour;

class Element : public Component {
  HORDE_COMPONENT(Element, Component)
 public:
  GameModeService* gameModeService = nullptr;
  Handle<CharacterBehaviour> playerCharacter;
  Handle<InventoryBehaviour> playerCharacterInventory;
  Handle<WeaponBehaviour> equippedWeapon;

  // At creation every object of the loaded scene exists, so the character can be found.
  void OnCreate() override;
  void OnUpdate() override;
  virtual void Tick() = 0;

 protected:
  Element() = default;
};

}  // namespace horde
