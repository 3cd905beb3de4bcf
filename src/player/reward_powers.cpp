/*
 * Gives the player the boost chosen by Power and marks it with an effect and a sound at one point.
 * Without a player nothing happens, not even the effect.
 */
#include "player/reward_powers.h"

#include "feedback/effect_control.h"
#include "feedback/sound_and_vibration_manager.h"
#include "player/character_control.h"

namespace horde {

HORDE_DEFINE_COMPONENT(RewardPowers)
void RewardPowers::Describe(TypeBuilder<RewardPowers>& b) {
  b.Field("Power", &RewardPowers::Power).Field("UpgradeSound", &RewardPowers::UpgradeSound);
}

void RewardPowers::ApplyItemToCharacter() {
  CharacterControl* player = CharacterControl::Instance;
  if (!player) return;
  const Vec3 at = player->CharacterMain ? player->CharacterMain->transform().position() : transform().position();
  if (EffectControl* effects = EffectControl::Instance) effects->SpawnEffectOnPos("UpgradeEffect", at);
  // A value matching neither case boosts nothing, though the effect and the sound still play.
  switch (Power) {
    case PowerType::Power:
      player->UpgradePower();
      break;
    case PowerType::Ammo:
      player->UpgradeAmmo();
      break;
  }
  // Uses the point computed above, so sound and glow coincide.
  if (SoundAndVibrationManager* sound = SoundAndVibrationManager::Instance)
    sound->PlayCustomSound(UpgradeSound.Get(), at, 1.0f, 1.0f);
}

}  // namespace horde
