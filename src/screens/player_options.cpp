/*
 * Changes the player's settings one flip or one step at a time and carries them to the character,
 * the HUD layout, the view comfort, the threat markers and the effects. A button changes its
 * setting first and then calls Apply, which reads the settings back, hands them to whichever of
 * those targets exist and redraws the panel. OnStart must record the right-handed layout before
 * the first Apply, because mirroring is worked out from that record.
 */
#include "screens/player_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "feedback/effect_control.h"
#include "feedback/sound_and_vibration_manager.h"
#include "feedback/view_comfort.h"
#include "game_flow/save_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "player/character_control.h"
#include "screens/switch_view.h"
#include "screens/threat_markers.h"

namespace horde {

PlayerOptions* PlayerOptions::Instance = nullptr;

namespace {

// A missing label is skipped. The text is cut at 31 characters if a format and value ever need
// more.
void ShowText(Label* label, const char* format, float value) {
  if (!label) return;
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  label->text = text;
}
}  // namespace

HORDE_DEFINE_COMPONENT(PlayerOptions)
void PlayerOptions::Describe(TypeBuilder<PlayerOptions>& b) {
  b.Field("LeftHandedSwitch", &PlayerOptions::LeftHandedSwitch)
      .Field("ReducedFlashesSwitch", &PlayerOptions::ReducedFlashesSwitch)
      .Field("SoundCaptionsSwitch", &PlayerOptions::SoundCaptionsSwitch)
      .Field("SafeColoursSwitch", &PlayerOptions::SafeColoursSwitch)
      .Field("MusicValue", &PlayerOptions::MusicValue)
      .Field("EffectsValue", &PlayerOptions::EffectsValue)
      .Field("AimValue", &PlayerOptions::AimValue)
      .Field("FireDelayValue", &PlayerOptions::FireDelayValue)
      .Field("MirroredForLeftHand", &PlayerOptions::MirroredForLeftHand)
      .Field("Markers", &PlayerOptions::Markers)
      .Op("ToggleLeftHanded", &PlayerOptions::ToggleLeftHanded)
      .Op("ToggleReducedFlashes", &PlayerOptions::ToggleReducedFlashes)
      .Op("ToggleSoundCaptions", &PlayerOptions::ToggleSoundCaptions)
      .Op("ToggleSafeColours", &PlayerOptions::ToggleSafeColours)
      .Op("MusicDown", &PlayerOptions::MusicDown)
      .Op("MusicUp", &PlayerOptions::MusicUp)
      .Op("EffectsDown", &PlayerOptions::EffectsDown)
      .Op("EffectsUp", &PlayerOptions::EffectsUp)
      .Op("AimDown", &PlayerOptions::AimDown)
      .Op("AimUp", &PlayerOptions::AimUp)
      .Op("FireDelayDown", &PlayerOptions::FireDelayDown)
      .Op("FireDelayUp", &PlayerOptions::FireDelayUp);
}

void PlayerOptions::OnCreate() {
  Instance = this;
}

void PlayerOptions::OnStart() {
  // Emptied first, so a second start would not record the same objects twice.
  rightHanded_.clear();
  for (const Handle<GameObject>& h : MirroredForLeftHand) {
    GameObject* object = h.Get();
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    // Objects without a RectTransform are left out of the record and therefore stay where they are
    // for either hand.
    if (!rect) continue;
    rightHanded_.push_back({h, rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition});
  }
  Apply();
}

void PlayerOptions::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  // The comfort scales outlive the scene; the next one applies its own.
  ViewComfort::SetReduced(false);
}

// A value lying between steps is first rounded to the nearest one. With a minimum of 0 and a step
// of 0.1, 0.72 counts as 7 steps, one press up makes 8, and the result is 0.8. The step must not
// be zero, since it divides.
float PlayerOptions::Stepped(const NumberSetting& setting, float value, int direction) {
  // Counted in whole steps from the bottom of the range, so ten presses of 0.1 land on 1, not
  // on 0.99999.
  const float steps = std::round((value - setting.min) / setting.step) + static_cast<float>(direction);
  const float next = setting.min + steps * setting.step;
  // Holds the value at the ends of the range, also when the range is not a whole number of steps:
  // from 0 to 1 by 0.3, a press up from 0.9 gives 1.2 and lands on 1.
  return std::clamp(next, setting.min, setting.max);
}

void PlayerOptions::Step(const NumberSetting& setting, int direction) {
  const float next = Stepped(setting, SaveManager::GetNumberSetting(setting), direction);
  auto* sound = SoundAndVibrationManager::Instance;
  // The two volumes go through the sound manager when there is one. Other settings, and the
  // volumes in a scene without a manager, are saved directly.
  if (sound && setting.key == settings::kEffectsVolume.key)
    sound->SetEffectsVolume(next);
  else if (sound && setting.key == settings::kMusicVolume.key)
    sound->SetMusicVolume(next);
  else
    SaveManager::SaveNumberSetting(setting, next);
  Apply();
}

void PlayerOptions::Toggle(std::string_view key) {
  SaveManager::SaveSwitchSetting(key, !SaveManager::GetSwitchSetting(key));
  Apply();
}

void PlayerOptions::ToggleLeftHanded() {
  Toggle(keys::kLeftHandedHud);
}
void PlayerOptions::ToggleReducedFlashes() {
  Toggle(keys::kReducedFlashes);
}
void PlayerOptions::ToggleSoundCaptions() {
  Toggle(keys::kSoundCaptions);
}
void PlayerOptions::ToggleSafeColours() {
  Toggle(keys::kSafeCritColour);
}

// Applies all the settings whichever one changed. It can run any number of times, because the
// sensitivity and the layout are computed from recorded starting values and not from the results
// of the last run.
void PlayerOptions::Apply() {
  ApplyToPlayer();
  ApplyHandedness(SaveManager::GetSwitchSetting(keys::kLeftHandedHud));
  ViewComfort::SetReduced(SaveManager::GetSwitchSetting(keys::kReducedFlashes));
  if (ThreatMarkers* markers = Markers.Get()) markers->Enabled = SaveManager::GetSwitchSetting(keys::kSoundCaptions);
  if (EffectControl* effects = EffectControl::Instance)
    effects->UseSafeColours = SaveManager::GetSwitchSetting(keys::kSafeCritColour);
  ShowValues();
}

void PlayerOptions::ApplyToPlayer() {
  CharacterControl* player = CharacterControl::Instance;
  if (!player) return;
  // The rig's own sensitivity is the designer's; the player's setting multiplies it.
  if (player_.Get() != player) {
    // The base is read once for each new character, before the setting is multiplied in. With a
    // base of 2 and a setting of 1.5 the result is 3; reading the base again on the next Apply
    // would take that 3 and give 4.5.
    player_ = Handle<CharacterControl>(player);
    baseSensitivity_ = player->Sensitivity;
  }
  player->Sensitivity = baseSensitivity_ * SaveManager::GetNumberSetting(settings::kAimSensitivity);
  // Unlike the sensitivity, the delay replaces the character's own value outright.
  player->WaitTimeBeforeFire = SaveManager::GetNumberSetting(settings::kAutoFireDelay);
}

void PlayerOptions::ApplyHandedness(bool leftHanded) {
  for (const Placement& p : rightHanded_) {
    GameObject* object = p.object.Get();
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) continue;
    // The recorded right-handed placement is put back first. For the right hand that is the whole
    // job, and for the left it gives the vertical values, which mirroring leaves alone.
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->pivot = p.pivot;
    rect->anchoredPosition = p.anchoredPosition;
    if (!leftHanded) continue;
    // Mirrored about the screen's middle: the anchors, the pivot and the offset all flip.
    rect->anchorMin.x = 1.0f - p.anchorMax.x;
    // Minimum and maximum trade places as they flip, so the minimum stays the smaller: anchors of
    // 0.7 and 0.9 become 0.1 and 0.3. Both come from the record, since the line above has already
    // overwritten the minimum in the rect.
    rect->anchorMax.x = 1.0f - p.anchorMin.x;
    rect->pivot.x = 1.0f - p.pivot.x;
    // The offset is measured from the anchors, so it only changes sign: 40 units to the left
    // become 40 to the right.
    rect->anchoredPosition.x = -p.anchoredPosition.x;
  }
}

// Only reads the settings and redraws, so the settings panel can call it on opening without
// applying anything.
void PlayerOptions::ShowValues() {
  ShowSwitch(LeftHandedSwitch.Get(), SaveManager::GetSwitchSetting(keys::kLeftHandedHud));
  ShowSwitch(ReducedFlashesSwitch.Get(), SaveManager::GetSwitchSetting(keys::kReducedFlashes));
  ShowSwitch(SoundCaptionsSwitch.Get(), SaveManager::GetSwitchSetting(keys::kSoundCaptions));
  ShowSwitch(SafeColoursSwitch.Get(), SaveManager::GetSwitchSetting(keys::kSafeCritColour));
  // Volumes are stored as fractions and shown as whole percentages, so 0.7 reads "70%". The
  // rounding affects only the text.
  ShowText(MusicValue.Get(), "%.0f%%", 100.0f * SaveManager::GetNumberSetting(settings::kMusicVolume));
  ShowText(EffectsValue.Get(), "%.0f%%", 100.0f * SaveManager::GetNumberSetting(settings::kEffectsVolume));
  ShowText(AimValue.Get(), "%.1fx", SaveManager::GetNumberSetting(settings::kAimSensitivity));
  ShowText(FireDelayValue.Get(), "%.1f s", SaveManager::GetNumberSetting(settings::kAutoFireDelay));
}

}  // namespace horde
