#pragma once
// One reward offered in a stage; picking it flies the reward to the player and applies it at the
// end of the flight.
#include "platform/core/component.h"

namespace horde {

class SingleStageManager;
class RewardItemBehavior;

class StageItem : public Component {
  HORDE_COMPONENT(StageItem, Component)
 public:
  Handle<SingleStageManager> StageManager;
  Handle<RewardItemBehavior> Item;
  bool IsUsed = false;

  void OnCreate() override;
  void UsedItem();
  void TurnOffItem();
  void TurnOnItem() {}

 private:
  void ItemGoToCharacter();
  void CompletedAnim();
};

}  // namespace horde
