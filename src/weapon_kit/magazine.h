#pragma once
// A magazine of a gun, one per level; its bonus enlarges the gun's own capacity (ammunitionTotal
// is only reported).
#include "weapon_kit/attachment_behaviours.h"

namespace horde {

class Magazine : public MagazineBehaviour {
  HORDE_COMPONENT(Magazine, MagazineBehaviour)
 public:
  int ammunitionTotal = 10;
  AssetRef<Sprite> sprite;
  float Price = 0;

  int GetAmmunitionTotal() const override { return ammunitionTotal; }
  const Sprite* GetSprite() const override { return sprite.Get(); }
  float GetPrice() const override { return Price; }
};

}  // namespace horde
