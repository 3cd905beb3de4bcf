/*
 * Brings the weapon kit's component types into the type system through one call. It touches the
 * StaticType of each base, then of the concrete components, and finally hands over to the motion
 * module for the procedural motions.
 */
#include "weapon_kit/module.h"

#include "weapon_kit/attachment_behaviours.h"
#include "weapon_kit/camera_look.h"
#include "weapon_kit/character.h"
#include "weapon_kit/character_animation_event_handler.h"
#include "weapon_kit/grip.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit/inventory_behaviour.h"
#include "weapon_kit/magazine.h"
#include "weapon_kit/motion_module.h"
#include "weapon_kit/movement_behaviour.h"
#include "weapon_kit/muzzle.h"
#include "weapon_kit/play_sound_character_behaviour.h"
#include "weapon_kit/scope.h"
#include "weapon_kit/weapon.h"
#include "weapon_kit/weapon_animation_event_handler.h"
#include "weapon_kit/weapon_attachment_manager.h"
#include "weapon_kit/weapon_attachment_manager_behaviour.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

void RegisterWeaponKitTypes() {
  // Bases come first, so that a derived type such as Magazine further down finds MagazineBehaviour
  // already set up.
  CharacterBehaviour::StaticType();
  WeaponBehaviour::StaticType();
  InventoryBehaviour::StaticType();
  WeaponAttachmentManagerBehaviour::StaticType();
  ScopeBehaviour::StaticType();
  MagazineBehaviour::StaticType();
  MuzzleBehaviour::StaticType();
  GripBehaviour::StaticType();
  LaserBehaviour::StaticType();
  MovementBehaviour::StaticType();
  LowerWeaponBehaviour::StaticType();
  // From here on come the concrete components. A new one in the kit needs its own line here, after
  // its base.
  Character::StaticType();
  CharacterAnimationEventHandler::StaticType();
  WeaponAnimationEventHandler::StaticType();
  PlaySoundCharacterBehaviour::StaticType();
  CameraLook::StaticType();
  Weapon::StaticType();
  Inventory::StaticType();
  WeaponAttachmentManager::StaticType();
  Scope::StaticType();
  Muzzle::StaticType();
  Grip::StaticType();
  Magazine::StaticType();
  // The motions have their own list; they hold handles to bases registered above, such as
  // InventoryBehaviour.
  RegisterMotionTypes();
}

}  // namespace horde
