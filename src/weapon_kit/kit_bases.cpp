/*
 * Gives the weapon kit's base components their runtime type definitions and tells the type system
 * which fields they carry. A base with no data of its own has an empty Describe, while four
 * attachment bases each bind one multiplier. Derived classes such as Magazine describe just their
 * own fields, so a multiplier shared by all attachments of a kind is bound once, here.
 */
#include "weapon_kit/attachment_behaviours.h"
#include "weapon_kit/character_behaviour.h"
#include "weapon_kit/inventory_behaviour.h"
#include "weapon_kit/movement_behaviour.h"
#include "weapon_kit/weapon_attachment_manager_behaviour.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

HORDE_DEFINE_COMPONENT(CharacterBehaviour)
void CharacterBehaviour::Describe(TypeBuilder<CharacterBehaviour>&) {}

HORDE_DEFINE_COMPONENT(WeaponBehaviour)
void WeaponBehaviour::Describe(TypeBuilder<WeaponBehaviour>&) {}

HORDE_DEFINE_COMPONENT(InventoryBehaviour)
void InventoryBehaviour::Describe(TypeBuilder<InventoryBehaviour>&) {}

HORDE_DEFINE_COMPONENT(WeaponAttachmentManagerBehaviour)
void WeaponAttachmentManagerBehaviour::Describe(TypeBuilder<WeaponAttachmentManagerBehaviour>&) {}

// The string is the name the field is described under, separate from the C++ member, so renaming
// one does not rename the other.
HORDE_DEFINE_COMPONENT(ScopeBehaviour)
void ScopeBehaviour::Describe(TypeBuilder<ScopeBehaviour>& b) {
  b.Field("AccuracyMultiplier", &ScopeBehaviour::AccuracyMultiplier);
}

// Magazine's own Describe does not list this multiplier; it belongs to the base and is bound at
// this level.
HORDE_DEFINE_COMPONENT(MagazineBehaviour)
void MagazineBehaviour::Describe(TypeBuilder<MagazineBehaviour>& b) {
  b.Field("AmmoMultiplier", &MagazineBehaviour::AmmoMultiplier);
}

HORDE_DEFINE_COMPONENT(MuzzleBehaviour)
void MuzzleBehaviour::Describe(TypeBuilder<MuzzleBehaviour>& b) {
  b.Field("DamageMultiplier", &MuzzleBehaviour::DamageMultiplier);
}

HORDE_DEFINE_COMPONENT(GripBehaviour)
void GripBehaviour::Describe(TypeBuilder<GripBehaviour>& b) {
  b.Field("FireSpeedMultiplier", &GripBehaviour::FireSpeedMultiplier);
}

// No fields to bind, but the definition is still needed: RegisterWeaponKitTypes asks for this
// class's StaticType.
HORDE_DEFINE_COMPONENT(LaserBehaviour)
void LaserBehaviour::Describe(TypeBuilder<LaserBehaviour>&) {}

HORDE_DEFINE_COMPONENT(MovementBehaviour)
void MovementBehaviour::Describe(TypeBuilder<MovementBehaviour>&) {}

HORDE_DEFINE_COMPONENT(LowerWeaponBehaviour)
void LowerWeaponBehaviour::Describe(TypeBuilder<LowerWeaponBehaviour>&) {}

}  // namespace horde
