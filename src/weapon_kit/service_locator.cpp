/*
 * Finds the player's character by a scene search, then answers from the remembered handle,
 * searching again only when that handle no longer gives a character.
 */
#include "weapon_kit/service_locator.h"

#include "platform/core/scene.h"
#include "weapon_kit/character_behaviour.h"

namespace horde {

CharacterBehaviour* GameModeService::GetPlayerCharacter() {
  if (CharacterBehaviour* known = player_.Get()) return known;
  CharacterBehaviour* found = scene_.FindObjectOfType<CharacterBehaviour>();
  player_ = Handle<CharacterBehaviour>(found);
  return found;
}

ServiceLocator& ServiceLocator::Of(Scene& scene) {
  return scene.System<ServiceLocator>();
}

}  // namespace horde
