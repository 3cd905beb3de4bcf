/*
 * Finds the character and its inventory once at creation, then refreshes the equipped gun before
 * each Tick, so derived elements read a current handle.
 */
#include "weapon_kit/element.h"

#include "weapon_kit/character_behaviour.h"
#include "weapon_kit/inventory_behaviour.h"
#include "weapon_kit/service_locator.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Element)
void Element::Describe(TypeBuilder<Element>&) {}

void Element::OnCreate() {
  gameModeService = &ServiceLocator::Of(scene()).GameMode();
  CharacterBehaviour* character = gameModeService->GetPlayerCharacter();
  playerCharacter = Handle<CharacterBehaviour>(character);
  playerCharacterInventory = Handle<InventoryBehaviour>(character ? character->GetInventory() : nullptr);
}

void Element::OnUpdate() {
  InventoryBehaviour* inventory = playerCharacterInventory.Get();
  // Without an inventory Tick is skipped too, so nothing is redrawn that frame.
  if (!inventory) return;
  equippedWeapon = Handle<WeaponBehaviour>(inventory->GetEquipped());
  Tick();
}

}  // namespace horde
