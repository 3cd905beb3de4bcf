#include "game_flow/stage_item.h"

#include "game_flow/single_stage_manager.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"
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
  LogLine line;
  line << "Pickup taken: ";
  AppendPath(line, gameObject());
  if (Item) line << " (" << Item->GetType().name << " on " << Item->gameObject().name << ")";
  line.Info();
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
  // The reward is found under this item's object and is the tween's target: the tween calls back
  // only while it lives. A bare pointer keeps the callback within the function's own storage (a
  // handle would take heap memory in the middle of the fight).
  RewardItemBehavior* reward = Item.Get();
  Tween::Move(reward->transform(), player->CharacterMain->transform().position(), 0.5f).OnComplete([reward] {
    reward->ApplyItemToCharacter();
  });
}

void StageItem::CompletedAnim() {
  if (Item) Item->ApplyItemToCharacter();
}

}  // namespace horde
