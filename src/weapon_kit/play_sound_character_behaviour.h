#pragma once
// An animation-state behaviour that plays an action sound (holster, reload, the shot, ...) when its
// state is entered. The shot is heard only this way: the gun's own fire plays no sound.
#include "platform/animation/state_behaviour.h"
#include "platform/core/object.h"

namespace horde {

class AudioClip;
class CharacterBehaviour;
class InventoryBehaviour;
class WeaponBehaviour;

enum class SoundType {
  GrenadeThrow = 0,
  Melee = 1,
  Holster = 2,
  Unholster = 3,
  Reload = 4,
  ReloadEmpty = 5,
  ReloadOpen = 6,
  ReloadInsert = 7,
  ReloadClose = 8,
  Fire = 9,
  FireEmpty = 10,
  BoltAction = 11,
};

// What one state entry plays: the clip (null for none), its volume and pitch.
struct ActionSound {
  const AudioClip* clip = nullptr;
  float volume = 1.0f;
  float pitch = 1.0f;
};

class PlaySoundCharacterBehaviour : public StateBehaviour {
  HORDE_STATE_BEHAVIOUR(PlaySoundCharacterBehaviour, StateBehaviour)
 public:
  float delay = 0;  // not read
  SoundType soundType = SoundType::Fire;
  Handle<CharacterBehaviour> playerCharacter;
  Handle<InventoryBehaviour> playerInventory;

  void OnStateEnter(Animator& animator, int layer) override;

  // The clip of a sound type, with the shot's random pitch drawn once per call.
  static ActionSound Choose(SoundType type, const CharacterBehaviour& character, const WeaponBehaviour* weapon);
};

}  // namespace horde

HORDE_ENUM(horde::SoundType, {{"GrenadeThrow", 0},
                              {"Melee", 1},
                              {"Holster", 2},
                              {"Unholster", 3},
                              {"Reload", 4},
                              {"ReloadEmpty", 5},
                              {"ReloadOpen", 6},
                              {"ReloadInsert", 7},
                              {"ReloadClose", 8},
                              {"Fire", 9},
                              {"FireEmpty", 10},
                              {"BoltAction", 11}})
