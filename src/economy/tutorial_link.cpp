/*
 * Forwards the upgrade screen's events to the tutorial controller and asks it whether reward
 * advertisements are allowed. Every function looks up the controller's shared instance at the
 * moment of the call and keeps no state, so callers need no check of their own: without a
 * controller the notices do nothing and the question answers true.
 */
#include "economy/tutorial_link.h"

#include "screens/instruction_control.h"

namespace horde::tutorial_link {

// A scene without a tutorial controller runs no tutorial, so the free buttons are allowed there.
bool IsRewardAdAvailable() {
  return !InstructionControl::Instance || InstructionControl::Instance->CheckIfAvailableForRewardAd();
}
void FinishHoldForUpgrade() {
  if (InstructionControl::Instance) InstructionControl::Instance->FinishHoldForUpgradeInstruction();
}
void FinishQuitUpgrade() {
  if (InstructionControl::Instance) InstructionControl::Instance->FinishQuitUpgradeInstruction();
}
void StartHoldForUpgrade(GameObject* row) {
  if (InstructionControl::Instance) InstructionControl::Instance->StartHoldForUpgradeInstruction(row);
}
void StartTapToUpgrade() {
  if (InstructionControl::Instance) InstructionControl::Instance->StartTapToUpgradeInstruction();
}

void UpgradeScreenShown(bool shown) {
  if (InstructionControl::Instance) InstructionControl::Instance->CoverStartPanel(shown);
}

}  // namespace horde::tutorial_link
