#pragma once
// Switches the game screen's panels: the end-of-level panel for a win or a loss, the settings panel
// (the game stands still while it is open; Escape or a phone's Back key opens and closes it too),
// the sound and vibration switches, the upgrade button, a scene reload, and the settings' Quit
// button that ends the game on the desktop. One per scene.
#include "platform/core/component.h"

namespace horde {

class GameUIControl : public Component {
  HORDE_COMPONENT(GameUIControl, Component)
 public:
  // Published at creation.
  static GameUIControl* Instance;

  Handle<GameObject> EndGamePanel;  // carries the EndLevelManager
  Handle<GameObject> SettingPanel;
  Handle<GameObject> SoundObject;      // its animator has the bool "IsOn"
  Handle<GameObject> VibrationObject;  // the same
  Handle<GameObject> QuitButton;       // hidden on the web, where the player closes the tab

  // At creation the end panel is hidden, before anything can show it.
  void OnCreate() override;
  // At first active the settings are closed, which also sets the time scale to 1.
  void OnStart() override;
  // Escape and Back act as the settings button while nothing else holds the game still (the
  // upgrade screen, an ad, the end panel), and as the panel's close button while it is open.
  void OnUpdate() override;
  void OnDestroy() override;

  // Shows the end panel, then sets up its end screen for a win or a loss.
  void ShowEndGamePanel(bool IsWin);
  void OpenSetting();
  void CloseSetting();
  void TurnOnOffSound();
  void TurnOnOffVibration();
  void ToggleUpgradeWeapon();
  void ReloadScene();
  // Ends the game: the main loop stops at the end of this frame. Progress is already on disk.
  void QuitGame();

 private:
  void SetUpSetting();
  void GetSettingData() {}
};

}  // namespace horde
