/*
 * Turns button and key presses into panel visibility and changes of the time scale. Opening the
 * settings stops time and closing them starts it again, and OnUpdate reads the same time scale to
 * tell whether something else has already stopped the game. The sound and vibration buttons change
 * the manager first and then redraw the switches from it, so the panel shows the manager's state
 * rather than keeping its own.
 */
#include "screens/game_ui_control.h"

#include "feedback/sound_and_vibration_manager.h"
#include "game_flow/level_control.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "player/character_control.h"
#include "screens/end_level_manager.h"
#include "screens/instruction_control.h"
#include "screens/level_caption_label.h"
#include "screens/player_options.h"
#include "screens/switch_view.h"

namespace horde {

GameUIControl* GameUIControl::Instance = nullptr;

HORDE_DEFINE_COMPONENT(GameUIControl)
void GameUIControl::Describe(TypeBuilder<GameUIControl>& b) {
  b.Field("EndGamePanel", &GameUIControl::EndGamePanel)
      .Field("SettingPanel", &GameUIControl::SettingPanel)
      .Field("SoundObject", &GameUIControl::SoundObject)
      .Field("VibrationObject", &GameUIControl::VibrationObject)
      .Field("QuitButton", &GameUIControl::QuitButton)
      .Op("OpenSetting", &GameUIControl::OpenSetting)
      .Op("CloseSetting", &GameUIControl::CloseSetting)
      .Op("TurnOnOffSound", &GameUIControl::TurnOnOffSound)
      .Op("TurnOnOffVibration", &GameUIControl::TurnOnOffVibration)
      .Op("ToggleUpgradeWeapon", &GameUIControl::ToggleUpgradeWeapon)
      .Op("ReloadScene", &GameUIControl::ReloadScene)
      .Op("QuitGame", &GameUIControl::QuitGame);
}

void GameUIControl::OnCreate() {
  Instance = this;
  if (GameObject* panel = EndGamePanel.Get()) {
    panel->SetActive(false);
    LevelCaptionLabel::ReserveTexts(*panel);  // first shown at a level's end
  }
#ifdef __EMSCRIPTEN__
  if (GameObject* quit = QuitButton.Get()) quit->SetActive(false);
#endif
}

void GameUIControl::OnStart() {
  CloseSetting();
}

void GameUIControl::OnUpdate() {
  if (!Input::GetKeyDown("Escape") && !Input::GetKeyDown("Back")) return;
  GameObject* settings = SettingPanel.Get();
  // The open panel is tested first and the method returns after closing it. Closing sets the time
  // scale back to 1, so without the return the same key press would pass the test below and open
  // the panel again.
  if (settings && settings->activeSelf()) {
    CloseSetting();
    return;
  }
  const GameObject* end = EndGamePanel.Get();
  // ShowEndGamePanel leaves the time scale alone, so the end panel needs its own test beside the
  // one for stopped time.
  if (Time::timeScale() > 0.0f && !(end && end->activeInHierarchy())) OpenSetting();
}

void GameUIControl::OnDestroy() {
  // If a newer instance has already published itself, the older one's destruction must not clear
  // it.
  if (Instance == this) Instance = nullptr;
}

void GameUIControl::ShowEndGamePanel(bool IsWin) {
  GameObject* panel = EndGamePanel.Get();
  if (!panel) return;
  panel->SetActive(true);
  // A panel without this component still appears, but nothing sets it up for the win or the loss.
  if (auto* screen = panel->GetComponent<EndLevelManager>()) screen->SetUp(IsWin);
}

void GameUIControl::OpenSetting() {
  if (GameObject* panel = SettingPanel.Get()) panel->SetActive(true);
  // Redrawn at each opening, so the panel shows the values held now and not those of its last
  // showing.
  SetUpSetting();
  Time::SetTimeScale(0.0f);
}

void GameUIControl::CloseSetting() {
  if (GameObject* panel = SettingPanel.Get()) panel->SetActive(false);
  // A fixed 1, not the scale from before the opening: OnUpdate opens the panel only while time is
  // running.
  Time::SetTimeScale(1.0f);
}

void GameUIControl::TurnOnOffSound() {
  if (auto* sv = SoundAndVibrationManager::Instance) sv->ChangeSoundSetting();
  SetUpSetting();
}

void GameUIControl::TurnOnOffVibration() {
  if (auto* sv = SoundAndVibrationManager::Instance) sv->ChangeVibrationSetting();
  SetUpSetting();
}

void GameUIControl::ToggleUpgradeWeapon() {
  if (CharacterControl::Instance) CharacterControl::Instance->UpgradingWeapon();
  // Passes false on each press, whether the upgrade screen is opening or closing, so the arrow and
  // its background go away as soon as the player has used the button.
  if (InstructionControl::Instance) InstructionControl::Instance->TurnOnOffUpgradeInstruction(false);
}

void GameUIControl::ReloadScene() {
  if (LevelControl::Instance) LevelControl::Instance->ResetScene();
}

void GameUIControl::QuitGame() {
  if (Engine* engine = Engine::Current()) engine->RequestQuit();
}

void GameUIControl::SetUpSetting() {
  const auto* sv = SoundAndVibrationManager::Instance;
  // Comes before the check for a sound manager, so the other options are shown even in a scene
  // without one.
  if (PlayerOptions::Instance) PlayerOptions::Instance->ShowValues();
  if (!sv) return;
  ShowSwitch(SoundObject.Get(), sv->GetSoundSetting());
  ShowSwitch(VibrationObject.Get(), sv->GetVibrationSetting());
}

}  // namespace horde
