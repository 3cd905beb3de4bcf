#pragma once
// A heads-up-display picture of the equipped gun: its body and one image per equipped attachment,
// all tinted alike. An image whose attachment is missing is switched off.
#include <vector>

#include "platform/math/math.h"
#include "weapon_kit/element.h"

namespace horde {

class Image;
class Sprite;
class WeaponAttachmentManagerBehaviour;

class ImageWeapon : public Element {
  HORDE_COMPONENT(ImageWeapon, Element)
 public:
  Color imageColor{1, 1, 1, 1};
  Handle<Image> imageWeaponBody;
  Handle<Image> imageWeaponGrip;
  Handle<Image> imageWeaponLaser;
  Handle<Image> imageWeaponMuzzle;
  Handle<Image> imageWeaponMagazine;
  Handle<Image> imageWeaponScope;
  Handle<Image> imageWeaponScopeDefault;
  Handle<WeaponAttachmentManagerBehaviour> attachmentManagerBehaviour;

  void Tick() override;

 private:
  std::vector<Image*> tinted_;  // reused every frame
};

}  // namespace horde
