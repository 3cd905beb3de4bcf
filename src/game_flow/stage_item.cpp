#include "game_flow/stage_item.h"

#include "game_flow/single_stage_manager.h"
#include "player/reward_item_behavior.h"

namespace horde {

HORDE_DEFINE_COMPONENT(StageItem)
void StageItem::Describe(TypeBuilder<StageItem>& b) {
  b.Field("IsUsed", &StageItem::IsUsed);
}

void StageItem::OnCreate() {
  StageManager = Handle<SingleStageManager>(GetComponentInParent<SingleStageManager>(true));
  Item = Handle<RewardItemBehavior>(GetComponentInChildren<RewardItemBehavior>(true));
}

void StageItem::UsedItem() {
  if (IsUsed) return;
  IsUsed = true;
  ItemGoToCharacter();
  if (StageManager) StageManager->ItemPicked();
}

void StageItem::TurnOffItem() {
  gameObject().SetActive(false);
}

void StageItem::ItemGoToCharacter() {
  if (!Item) return;
  CompletedAnim();
}

void StageItem::CompletedAnim() {
  if (Item) Item->ApplyItemToCharacter();
}

}  // namespace horde
