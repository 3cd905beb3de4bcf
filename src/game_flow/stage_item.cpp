#include "game_flow/stage_item.h"

#include "game_flow/single_stage_manager.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "player/character_control.h"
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
  Log::Info("Pickup taken: " + gameObject().Path() +
            (Item ? " (" + Item->GetType().name + " on " + Item->gameObject().name + ")" : ""));
  ItemGoToCharacter();
  if (StageManager) StageManager->ItemPicked();
}

void StageItem::TurnOffItem() {
  gameObject().SetActive(false);
}

void StageItem::ItemGoToCharacter() {
  if (!Item) return;
  CharacterControl* player = CharacterControl::Instance;
  if (!player || !player->CharacterMain) {
    CompletedAnim();
    return;
  }
  // The reward flies to where the player stands now, in game time; the tween runs on even though
  // the stage hides the item objects meanwhile, and applies the reward when it lands.
  Handle<StageItem> self(this);
  Tween::Move(Item->transform(), player->CharacterMain->transform().position(), 0.5f).OnComplete([self] {
    if (StageItem* item = self.Get()) item->CompletedAnim();
  });
}

void StageItem::CompletedAnim() {
  if (Item) Item->ApplyItemToCharacter();
}

}  // namespace horde
