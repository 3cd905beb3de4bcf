/*
 * Defines the components through which motions reach their data: the feel preset of a rig and the
 * per-gun animation data, read through an abstract base.
 */
#include "weapon_kit/motion_feel.h"

namespace horde {

HORDE_DEFINE_COMPONENT(FeelManager)
void FeelManager::Describe(TypeBuilder<FeelManager>& b) {
  b.Field("preset", &FeelManager::preset);
}

HORDE_DEFINE_COMPONENT(ItemAnimationDataBehaviour)
void ItemAnimationDataBehaviour::Describe(TypeBuilder<ItemAnimationDataBehaviour>&) {}

HORDE_DEFINE_COMPONENT(ItemAnimationData)
void ItemAnimationData::Describe(TypeBuilder<ItemAnimationData>& b) {
  // The offsets are held in place, so their getter never answers null; the other four are asset
  // references. The two recoil entries are told apart by GetRecoilData.
  b.Field("itemOffsets", &ItemAnimationData::itemOffsets)
      .Field("lowerData", &ItemAnimationData::lowerData)
      .Field("leaningData", &ItemAnimationData::leaningData)
      .Field("cameraRecoilData", &ItemAnimationData::cameraRecoilData)
      .Field("weaponRecoilData", &ItemAnimationData::weaponRecoilData);
}

}  // namespace horde
