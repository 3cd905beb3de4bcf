#pragma once
// A stat boost reward: more damage or more ammunition for the rest of the level, with a glow and a
// sound where the player stands.
#include "platform/audio/audio_clip.h"
#include "player/reward_item_behavior.h"

namespace horde {

class RewardPowers : public RewardItemBehavior {
  HORDE_COMPONENT(RewardPowers, RewardItemBehavior)
 public:
  enum class PowerType : int { Power = 0, Ammo = 1 };

  PowerType Power = PowerType::Power;
  AssetRef<AudioClip> UpgradeSound;

  void ApplyItemToCharacter() override;
  // A boost is applied once and keeps no count.
  void UsedItem() override {}
  void FinishedUsedItem() override {}
};

}  // namespace horde

HORDE_ENUM(horde::RewardPowers::PowerType, {{"Power", 0}, {"Ammo", 1}})
