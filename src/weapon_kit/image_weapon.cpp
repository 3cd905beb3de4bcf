/*
 * Rebuilds the equipped gun's picture on every tick from the gun handle that Element has just
 * refreshed. Tick tints the images, sets the body sprite and sends the attachments through Show,
 * which decides sprite and visibility together. With no gun, or a gun without an attachment
 * manager, it returns early and the attachment images keep their last state.
 */
#include "weapon_kit/image_weapon.h"

#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "weapon_kit/attachment_behaviours.h"
#include "weapon_kit/weapon_attachment_manager_behaviour.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

HORDE_DEFINE_COMPONENT(ImageWeapon)
void ImageWeapon::Describe(TypeBuilder<ImageWeapon>& b) {
  b.Field("imageColor", &ImageWeapon::imageColor)
      .Field("imageWeaponBody", &ImageWeapon::imageWeaponBody)
      .Field("imageWeaponGrip", &ImageWeapon::imageWeaponGrip)
      .Field("imageWeaponLaser", &ImageWeapon::imageWeaponLaser)
      .Field("imageWeaponMuzzle", &ImageWeapon::imageWeaponMuzzle)
      .Field("imageWeaponMagazine", &ImageWeapon::imageWeaponMagazine)
      .Field("imageWeaponScope", &ImageWeapon::imageWeaponScope)
      .Field("imageWeaponScopeDefault", &ImageWeapon::imageWeaponScopeDefault);
}

namespace {

// An existing part gives the image its sprite (even when something else hides it); the image is
// shown only with a sprite and no hide condition. A missing part leaves the old sprite, switched off.
void Show(const Handle<Image>& handle, bool exists, const Sprite* sprite, bool hidden) {
  Image* image = handle.Get();
  if (!image) return;
  if (exists) image->sprite = AssetRef<Sprite>(sprite);
  // A part that exists but has no sprite therefore ends up with its image switched off as well.
  image->SetEnabled(exists && sprite && !hidden);
}

template <class Part>
void ShowPart(const Handle<Image>& image, const Part* part) {
  Show(image, part != nullptr, part ? part->GetSprite() : nullptr, false);
}

}  // namespace

void ImageWeapon::Tick() {
  tinted_.clear();
  gameObject().GetComponents<Image>(tinted_);
  for (Image* image : tinted_) image->color = imageColor;

  WeaponBehaviour* weapon = equippedWeapon.Get();
  WeaponAttachmentManagerBehaviour* manager = weapon ? weapon->GetAttachmentManager() : nullptr;
  // Stored before the gun check, so that losing the gun also empties this handle.
  attachmentManagerBehaviour = Handle<WeaponAttachmentManagerBehaviour>(manager);
  if (!weapon) return;
  if (Image* body = imageWeaponBody.Get()) body->sprite = AssetRef<Sprite>(weapon->GetSpriteBody());
  if (!manager) return;

  const ScopeBehaviour* scopeDefault = manager->GetEquippedScopeDefault();
  ShowPart(imageWeaponScopeDefault, scopeDefault);
  const ScopeBehaviour* scope = manager->GetEquippedScope();
  // When the equipped scope is the default one, both pointers match and this image is hidden,
  // leaving the scope to the default image alone. If both are null, the missing part already
  // switches it off.
  Show(imageWeaponScope, scope != nullptr, scope ? scope->GetSprite() : nullptr, scope == scopeDefault);
  ShowPart(imageWeaponMagazine, manager->GetEquippedMagazine());
  ShowPart(imageWeaponLaser, manager->GetEquippedLaser());
  ShowPart(imageWeaponGrip, manager->GetEquippedGrip());
  ShowPart(imageWeaponMuzzle, manager->GetEquippedMuzzle());
}

}  // namespace horde
