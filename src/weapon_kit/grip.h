#pragma once
// A grip of a gun, one per level; its bonus raises the rate of fire.
#include "weapon_kit/attachment_behaviours.h"

namespace horde {

class Grip : public GripBehaviour {
  HORDE_COMPONENT(Grip, GripBehaviour)
 public:
  AssetRef<Sprite> sprite;
  float Price = 0;

  const Sprite* GetSprite() const override { return sprite.Get(); }
  float GetPrice() const override { return Price; }
};

}  // namespace horde
