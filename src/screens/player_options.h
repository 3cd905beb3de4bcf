#pragma once
// The player's own settings beyond the sound and vibration switches, as the settings panel shows
// them: aim sensitivity, the rest before the gun fires by itself, the music and effects volumes
// (steps of - and + buttons), the left-handed HUD, reduced flashes and shake, captions for
// zombies out of sight and colour-blind-safe damage numbers (switches). Every change is stored at
// once and applied to the running game; at first active the stored values are applied, so a
// reloaded scene plays as the player left it. One per scene, beside the GameUIControl.
#include <vector>

#include "game_flow/player_settings.h"
#include "platform/core/component.h"

namespace horde {

class CharacterControl;
class Label;
class ThreatMarkers;

class PlayerOptions : public Component {
  HORDE_COMPONENT(PlayerOptions, Component)
 public:
  // Published at creation.
  static PlayerOptions* Instance;

  // Switches: each animator has the bool "IsOn".
  Handle<GameObject> LeftHandedSwitch;
  Handle<GameObject> ReducedFlashesSwitch;
  Handle<GameObject> SoundCaptionsSwitch;
  Handle<GameObject> SafeColoursSwitch;
  // The values between each row's - and + buttons.
  Handle<Label> MusicValue;
  Handle<Label> EffectsValue;
  Handle<Label> AimValue;
  Handle<Label> FireDelayValue;
  // Screen elements that move to the other side of the screen for a left hand.
  std::vector<Handle<GameObject>> MirroredForLeftHand;
  Handle<ThreatMarkers> Markers;

  void OnCreate() override;
  // Applies the stored settings to the scene: the player controller, the HUD, the effects.
  void OnStart() override;
  void OnDestroy() override;

  // The panel's buttons.
  void ToggleLeftHanded();
  void ToggleReducedFlashes();
  void ToggleSoundCaptions();
  void ToggleSafeColours();
  void MusicDown() { Step(settings::kMusicVolume, -1); }
  void MusicUp() { Step(settings::kMusicVolume, 1); }
  void EffectsDown() { Step(settings::kEffectsVolume, -1); }
  void EffectsUp() { Step(settings::kEffectsVolume, 1); }
  void AimDown() { Step(settings::kAimSensitivity, -1); }
  void AimUp() { Step(settings::kAimSensitivity, 1); }
  void FireDelayDown() { Step(settings::kAutoFireDelay, -1); }
  void FireDelayUp() { Step(settings::kAutoFireDelay, 1); }

  // Shows the stored values on the panel's switches and labels (the panel calls it when it opens).
  void ShowValues();
  // Reads every stored setting and applies it to the running game.
  void Apply();

  // One step of `direction` (-1 or +1) from `value`, on the setting's grid and inside its range.
  static float Stepped(const NumberSetting& setting, float value, int direction);

 private:
  void Step(const NumberSetting& setting, int direction);
  void Toggle(std::string_view key);
  void ApplyToPlayer();
  void ApplyHandedness(bool leftHanded);

  struct Placement {
    Handle<GameObject> object;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition;
  };
  std::vector<Placement> rightHanded_;  // where the layout file put each mirrored element
  Handle<CharacterControl> player_;     // the controller the base sensitivity was read from
  float baseSensitivity_ = 1.0f;
};

}  // namespace horde
