#pragma once
// The kit's abstract inventory of guns; the index of a gun is the game's gun level.
#include "platform/core/component.h"

namespace horde {

class WeaponBehaviour;

class InventoryBehaviour : public Component {
  HORDE_COMPONENT(InventoryBehaviour, Component)
 public:
  virtual int GetLastIndex() const = 0;
  virtual int GetNextIndex() const = 0;
  virtual WeaponBehaviour* GetEquipped() const = 0;
  virtual int GetEquippedIndex() const = 0;
  virtual void Init(int equippedAtStart) = 0;
  virtual WeaponBehaviour* Equip(int index) = 0;

 protected:
  InventoryBehaviour() = default;
};

}  // namespace horde
