#pragma once
// The game's guidance: the start panel until the level starts, the pointing-finger shooting hint
// while the player may fire and has not touched the screen, and the one-time upgrade tutorial
// (tap the upgrade button, hold a part row, tap the button again to leave), stored once completed.
// Completion also unlocks the free-upgrade advertisement buttons. One per scene.
#include "platform/core/component.h"

namespace horde {

class InstructionControl : public Component {
  HORDE_COMPONENT(InstructionControl, Component)
 public:
  // Published at creation.
  static InstructionControl* Instance;
  // How far above the upgrade button its arrow stands, in canvas units.
  static constexpr float kUpgradeArrowOffset = 200.0f;
  static constexpr float kHoldArrowRise = 70.0f;  // canvas units above the middle of the row

  Handle<GameObject> StartPanel;
  Handle<GameObject> Finger;
  Handle<GameObject> UpgradeArrow;
  Handle<GameObject> HoldToUpgradeArrow;
  Handle<GameObject> BG;
  bool IsShootingInstructionOn = false;
  float ShootingInstructionWaitTime = 0;
  float WaitTime = 0;
  bool AllInstructionOn = true;
  int InstructionStep = 0;

  void OnCreate() override;
  // At first active: the start panel shows, the hint is disarmed, the upgrade arrow hidden.
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void TurnOffStartPanel();
  // The upgrade screen opened over the start screen hides the start panel while it is open; it
  // comes back on closing unless the level has started meanwhile.
  void CoverStartPanel(bool covered);
  void TurnOnOffFingerControl(bool On);
  bool GetIfInstructionOn();
  bool CheckIfAvailableForRewardAd();
  void StartTapToUpgradeInstruction();
  void StartHoldForUpgradeInstruction(GameObject* Part);
  void FinishHoldForUpgradeInstruction();
  void StartQuitUpgradeInstruction();
  void FinishQuitUpgradeInstruction();
  void FinishAllInstruction();
  void TurnOnOffUpgradeInstruction(bool On);
  void TurnOnOffInstructionHoldForUpgrade(bool IsOn, const Vec3& Pos);

 private:
  void ResetInstruction();

  bool startPanelUp_ = true;  // until the level starts
};

}  // namespace horde
