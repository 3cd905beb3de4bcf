/*
 * Turns the entry of an animation state into a sound at the player character's position.
 * OnStateEnter finds the character and its equipped weapon, Choose maps the sound type to a clip,
 * volume and pitch, and the sound manager plays the result. Grenade and melee clips come from the
 * character, the others from the weapon.
 */
#include "weapon_kit/play_sound_character_behaviour.h"

#include "feedback/sound_and_vibration_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/random.h"
#include "weapon_kit/character_behaviour.h"
#include "weapon_kit/inventory_behaviour.h"
#include "weapon_kit/service_locator.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

HORDE_DEFINE_STATE_BEHAVIOUR(PlaySoundCharacterBehaviour)
void PlaySoundCharacterBehaviour::Describe(TypeBuilder<PlaySoundCharacterBehaviour>& b) {
  b.Field("delay", &PlaySoundCharacterBehaviour::delay).Field("soundType", &PlaySoundCharacterBehaviour::soundType);
}

namespace {
// An empty list is answered with null first, since it has no index to draw.
const AudioClip* RandomClip(const CharacterBehaviour::AudioClips& clips) {
  if (clips.empty()) return nullptr;
  return clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))].Get();
}

// The gun's clip getters in the order of the sound types that follow Melee.
using ClipGetter = const AudioClip* (WeaponBehaviour::*)() const;
// The table is read by the sound type's number less that of Holster, so its order must match the
// enum: Reload is 4, less 2 gives entry 2, GetAudioClipReload. A type inserted in the enum needs
// its getter at the same place.
constexpr ClipGetter kWeaponClips[] = {
    &WeaponBehaviour::GetAudioClipHolster,     &WeaponBehaviour::GetAudioClipUnholster,
    &WeaponBehaviour::GetAudioClipReload,      &WeaponBehaviour::GetAudioClipReloadEmpty,
    &WeaponBehaviour::GetAudioClipReloadOpen,  &WeaponBehaviour::GetAudioClipReloadInsert,
    &WeaponBehaviour::GetAudioClipReloadClose, &WeaponBehaviour::GetAudioClipFire,
    &WeaponBehaviour::GetAudioClipFireEmpty,   &WeaponBehaviour::GetAudioClipBoltAction,
};
constexpr int kFirstWeaponSound = static_cast<int>(SoundType::Holster);
constexpr int kWeaponSoundCount = static_cast<int>(sizeof(kWeaponClips) / sizeof(kWeaponClips[0]));
}  // namespace

// Without a weapon the weapon types leave the clip null, while grenade and melee sounds still
// work.
ActionSound PlaySoundCharacterBehaviour::Choose(SoundType type, const CharacterBehaviour& character,
                                                const WeaponBehaviour* weapon) {
  ActionSound sound;
  const int index = static_cast<int>(type);
  if (type == SoundType::GrenadeThrow) {
    sound.clip = RandomClip(character.GetAudioClipsGrenadeThrow());
  } else if (type == SoundType::Melee) {
    sound.clip = RandomClip(character.GetAudioClipsMelee());
  } else if (weapon && index >= kFirstWeaponSound && index < kFirstWeaponSound + kWeaponSoundCount) {
    sound.clip = (weapon->*kWeaponClips[index - kFirstWeaponSound])();
  }
  // Only the shot departs from the default volume and pitch; its pitch varies so that repeated
  // shots do not sound identical.
  if (type == SoundType::Fire) {
    sound.volume = 0.3f;
    sound.pitch = Random::Range(0.9f, 1.0f);
  }
  return sound;
}

void PlaySoundCharacterBehaviour::OnStateEnter(Animator& animator, int) {
  CharacterBehaviour* character = ServiceLocator::Of(animator.scene()).GameMode().GetPlayerCharacter();
  // Stored before the null test, so the handle does not keep an earlier character when none is
  // found.
  playerCharacter = Handle<CharacterBehaviour>(character);
  if (!character) return;
  InventoryBehaviour* inventory = character->GetInventory();
  playerInventory = Handle<InventoryBehaviour>(inventory);
  const ActionSound sound = Choose(soundType, *character, inventory ? inventory->GetEquipped() : nullptr);
  // The manager may be absent, and then the state is entered silently. The clip is passed on even
  // when Choose found none.
  if (SoundAndVibrationManager* manager = SoundAndVibrationManager::Instance)
    manager->PlayCustomSound(sound.clip, character->transform().position(), sound.volume, sound.pitch);
}

}  // namespace horde
