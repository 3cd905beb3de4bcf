#include "player/reward_gun.h"

#include "platform/input/input.h"
#include "player/character_control.h"

namespace horde {

HORDE_DEFINE_COMPONENT(RewardGun)
void RewardGun::Describe(TypeBuilder<RewardGun>& b) {
  b.Op("FinishedUsedItem", &RewardGun::FinishedUsedItem);
}

void RewardGun::ApplyItemToCharacter() {
  if (CharacterControl* player = CharacterControl::Instance) player->SetPowerUpWeapon(&gameObject());
}

void RewardGun::UsedItem() {
  NumberOfUse -= 1;
  if (NumberOfUse <= 0) FinishedUsedItem();
}

void RewardGun::FinishedUsedItem() {
  if (FinishedUse) return;
  FinishedUse = true;
  // This gun in particular: a newer power-up gun taken since must not be handed back with it.
  if (CharacterControl* player = CharacterControl::Instance) player->RemovePowerUpWeapon(&gameObject());
}

void RewardGun::OnUpdate() {
  if (Input::GetDevKeyDown("M")) FinishedUsedItem();
}

}  // namespace horde
