#pragma once
// Switches the game screen's panels: the end-of-level panel for a win or a loss, the settings panel
// (the game stands still while it is open), the sound and vibration switches, the upgrade button,
// and a scene reload. One per scene.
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

  // At creation the end panel is hidden, before anything can show it.
  void OnCreate() override;
  // At first active the settings are closed, which also sets the time scale to 1.
  void OnStart() override;
  void OnDestroy() override;

  // Shows the end panel, then sets up its end screen for a win or a loss.
  void ShowEndGamePanel(bool IsWin);
  void OpenSetting();
  void CloseSetting();
  void TurnOnOffSound();
  void TurnOnOffVibration();
  void ToggleUpgradeWeapon();
  void ReloadScene();

 private:
  void SetUpSetting();
  void GetSettingData() {}
};

}  // namespace horde
