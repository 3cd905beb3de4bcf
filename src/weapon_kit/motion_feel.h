#pragma once
// Components that hand the procedural motions their data: the rig's feel preset, and each gun's
// offsets, recoil, leaning and lowering data.
#include "platform/core/component.h"
#include "weapon_kit/motion_data.h"

namespace horde {

class FeelManager : public Component {
  HORDE_COMPONENT(FeelManager, Component)
 public:
  AssetRef<FeelPreset> preset;
};

class ItemAnimationDataBehaviour : public Component {
  HORDE_COMPONENT(ItemAnimationDataBehaviour, Component)
 public:
  virtual const ItemOffsets* GetItemOffsets() const = 0;
  virtual const LowerData* GetLowerData() const = 0;
  virtual const LeaningData* GetLeaningData() const = 0;
  // The gun's recoil for the item rig, the camera's for the camera rig.
  virtual const RecoilData* GetRecoilData(MotionType type) const = 0;

 protected:
  ItemAnimationDataBehaviour() = default;
};

// On each gun, next to its Weapon.
class ItemAnimationData : public ItemAnimationDataBehaviour {
  HORDE_COMPONENT(ItemAnimationData, ItemAnimationDataBehaviour)
 public:
  ItemOffsets itemOffsets;
  AssetRef<LowerData> lowerData;
  AssetRef<LeaningData> leaningData;
  AssetRef<RecoilData> cameraRecoilData;
  AssetRef<RecoilData> weaponRecoilData;

  const ItemOffsets* GetItemOffsets() const override { return &itemOffsets; }
  const LowerData* GetLowerData() const override { return lowerData.Get(); }
  const LeaningData* GetLeaningData() const override { return leaningData.Get(); }
  const RecoilData* GetRecoilData(MotionType type) const override {
    return type == MotionType::Item ? weaponRecoilData.Get() : cameraRecoilData.Get();
  }
};

}  // namespace horde
