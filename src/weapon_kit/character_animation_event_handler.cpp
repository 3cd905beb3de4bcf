/*
 * Forwards animation events to the player character. The type description registers the handlers
 * as named operations, creation stores a handle to the character that the game-mode service
 * returns, and the handlers resolve that handle anew on every event, passing any argument on
 * unchanged. The upgrade event takes another path: it goes to the inventory manager found through
 * the parents and does not use the character.
 */
#include "weapon_kit/character_animation_event_handler.h"

#include "player/inventory_manager.h"
#include "weapon_kit/character_behaviour.h"
#include "weapon_kit/service_locator.h"

namespace horde {

HORDE_DEFINE_COMPONENT(CharacterAnimationEventHandler)
void CharacterAnimationEventHandler::Describe(TypeBuilder<CharacterAnimationEventHandler>& b) {
  using H = CharacterAnimationEventHandler;
  // These strings stand apart from the method names, so renaming a method in C++ does not change
  // the name registered for it.
  b.Op("OnEjectCasing", &H::OnEjectCasing)
      .Op("OnAmmunitionFill", &H::OnAmmunitionFill)
      .Op("OnSetActiveKnife", &H::OnSetActiveKnife)
      .Op("OnGrenade", &H::OnGrenade)
      .Op("OnSetActiveMagazine", &H::OnSetActiveMagazine)
      .Op("OnAnimationEndedBolt", &H::OnAnimationEndedBolt)
      .Op("OnAnimationEndedReload", &H::OnAnimationEndedReload)
      .Op("OnAnimationEndedGrenadeThrow", &H::OnAnimationEndedGrenadeThrow)
      .Op("OnAnimationEndedMelee", &H::OnAnimationEndedMelee)
      .Op("OnAnimationEndedInspect", &H::OnAnimationEndedInspect)
      .Op("OnAnimationEndedHolster", &H::OnAnimationEndedHolster)
      .Op("OnSlideBack", &H::OnSlideBack)
      .Op("OnAnimationUpgradeStart", &H::OnAnimationUpgradeStart);
}

void CharacterAnimationEventHandler::OnCreate() {
  // This is the only place in the class that sets the handle, so a character created later is not
  // picked up here.
  playerCharacter = Handle<CharacterBehaviour>(ServiceLocator::Of(scene()).GameMode().GetPlayerCharacter());
}

void CharacterAnimationEventHandler::OnEjectCasing() {
  if (auto* c = playerCharacter.Get()) c->EjectCasing();
}
void CharacterAnimationEventHandler::OnAmmunitionFill(int amount) {
  if (auto* c = playerCharacter.Get()) c->FillAmmunition(amount);
}
void CharacterAnimationEventHandler::OnSetActiveKnife(int active) {
  if (auto* c = playerCharacter.Get()) c->SetActiveKnife(active);
}
void CharacterAnimationEventHandler::OnGrenade() {
  if (auto* c = playerCharacter.Get()) c->Grenade();
}
void CharacterAnimationEventHandler::OnSetActiveMagazine(int active) {
  if (auto* c = playerCharacter.Get()) c->SetActiveMagazine(active);
}
void CharacterAnimationEventHandler::OnAnimationEndedBolt() {
  if (auto* c = playerCharacter.Get()) c->AnimationEndedBolt();
}
void CharacterAnimationEventHandler::OnAnimationEndedReload() {
  // In Character this clears the flag behind IsReloading; the grenade, melee, inspect and holster
  // handlers below clear their own flags the same way.
  if (auto* c = playerCharacter.Get()) c->AnimationEndedReload();
}
void CharacterAnimationEventHandler::OnAnimationEndedGrenadeThrow() {
  if (auto* c = playerCharacter.Get()) c->AnimationEndedGrenadeThrow();
}
void CharacterAnimationEventHandler::OnAnimationEndedMelee() {
  if (auto* c = playerCharacter.Get()) c->AnimationEndedMelee();
}
void CharacterAnimationEventHandler::OnAnimationEndedInspect() {
  if (auto* c = playerCharacter.Get()) c->AnimationEndedInspect();
}
void CharacterAnimationEventHandler::OnAnimationEndedHolster() {
  if (auto* c = playerCharacter.Get()) c->AnimationEndedHolster();
}
void CharacterAnimationEventHandler::OnSlideBack(int back) {
  if (auto* c = playerCharacter.Get()) c->SetSlideBack(back);
}

void CharacterAnimationEventHandler::OnAnimationUpgradeStart() {
  // The manager is searched for at each event; without one the event does nothing.
  if (InventoryManager* bridge = GetComponentInParent<InventoryManager>()) bridge->ShowGunUpgrade();
}

}  // namespace horde
