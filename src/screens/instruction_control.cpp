/*
 * Runs two separate hints: the shooting finger, driven by a timer in OnUpdate, and the upgrade
 * tutorial, driven by calls from outside that move InstructionStep forward. The Start methods and
 * FinishHoldForUpgradeInstruction check for the step they follow and return when called out of
 * turn, while leaving the upgrade screen early puts the tutorial back to idle. What the player has
 * learnt is kept in Settings, where 0 means still to be taught and 1 means done.
 */
#include "screens/instruction_control.h"

#include "economy/weapon_upgrade_ui.h"
#include "game_flow/stored_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/storage/settings.h"
#include "platform/ui/rect_transform.h"

namespace horde {

InstructionControl* InstructionControl::Instance = nullptr;

namespace {
// The finger waits this long once the player has shown they know to touch the screen.
constexpr float kShootingHintDelayAfterFirstTouch = 5.0f;

// The values InstructionStep takes, in the order the tutorial passes them. kBought lasts only a
// moment: FinishHoldForUpgradeInstruction sets it and the call it then makes moves on to
// kTapToLeave.
enum Step { kIdle = 0, kTapToOpen = 1, kHoldToPay = 2, kBought = 3, kTapToLeave = 4 };

// An empty handle is skipped, so a scene may leave out any of these objects.
void Show(Handle<GameObject>& object, bool on) {
  if (GameObject* o = object.Get()) o->SetActive(on);
}

// Places an element's pivot at a canvas point. A UI element is moved through its layout, since a
// Transform moved before the element's first layout would be laid back over.
void PlaceAt(GameObject& object, const Vec3& point) {
  if (auto* rect = object.GetComponent<RectTransform>())
    rect->SetCanvasPosition({point.x, point.y});
  else
    object.transform().SetPosition(point);
}
}  // namespace

HORDE_DEFINE_COMPONENT(InstructionControl)
void InstructionControl::Describe(TypeBuilder<InstructionControl>& b) {
  b.Field("StartPanel", &InstructionControl::StartPanel)
      .Field("Finger", &InstructionControl::Finger)
      .Field("UpgradeArrow", &InstructionControl::UpgradeArrow)
      .Field("HoldToUpgradeArrow", &InstructionControl::HoldToUpgradeArrow)
      .Field("BG", &InstructionControl::BG)
      .Field("IsShootingInstructionOn", &InstructionControl::IsShootingInstructionOn)
      .Field("ShootingInstructionWaitTime", &InstructionControl::ShootingInstructionWaitTime)
      .Field("WaitTime", &InstructionControl::WaitTime)
      .Field("AllInstructionOn", &InstructionControl::AllInstructionOn)
      .Field("InstructionStep", &InstructionControl::InstructionStep, {.min = 0, .max = 4})
      .Op("TurnOffStartPanel", &InstructionControl::TurnOffStartPanel)
      .Op("StartTapToUpgradeInstruction", &InstructionControl::StartTapToUpgradeInstruction)
      .Op("FinishHoldForUpgradeInstruction", &InstructionControl::FinishHoldForUpgradeInstruction)
      .Op("StartQuitUpgradeInstruction", &InstructionControl::StartQuitUpgradeInstruction)
      .Op("FinishQuitUpgradeInstruction", &InstructionControl::FinishQuitUpgradeInstruction)
      .Op("FinishAllInstruction", &InstructionControl::FinishAllInstruction);
}

void InstructionControl::OnCreate() {
  Instance = this;
}

void InstructionControl::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void InstructionControl::OnStart() {
  GetIfInstructionOn();
  startPanelUp_ = true;
  Show(StartPanel, true);
  TurnOnOffFingerControl(false);
  Show(BG, false);
  Show(UpgradeArrow, false);
}

void InstructionControl::OnUpdate() {
  if (IsShootingInstructionOn) {
    // Counts game time, so the wait stands still while the game does.
    WaitTime += Time::deltaTime();
    GameObject* finger = Finger.Get();
    if (WaitTime >= ShootingInstructionWaitTime && finger && !finger->activeSelf()) finger->SetActive(true);
    // A touch disarms the hint and clears the timer, even in the frame that has just shown the
    // finger. The stored 1 makes later armings wait 5 seconds, where a player who has never
    // touched gets the finger on the first update.
    if (Input::GetPointer()) {
      TurnOnOffFingerControl(false);
      Settings::SetInt(keys::kInstructionShooting, 1);
    }
  }
  if (AllInstructionOn && InstructionStep == kHoldToPay) {
    // The arrow would sit under the player's finger: it steps aside for the length of the press.
    if (GameObject* arrow = HoldToUpgradeArrow.Get()) {
      // Scaled to nothing instead of deactivated, so the active state stays with
      // TurnOnOffInstructionHoldForUpgrade and the release only has to restore the scale.
      if (Input::GetPointerDown()) arrow->transform().SetLocalScale({0, 0, 0});
      if (Input::GetPointerUp()) arrow->transform().SetLocalScale({1, 1, 1});
    }
  }
}

void InstructionControl::TurnOffStartPanel() {
  // Cleared as well as hiding the panel, so a later CoverStartPanel(false) cannot bring it back.
  startPanelUp_ = false;
  Show(StartPanel, false);
}

void InstructionControl::CoverStartPanel(bool covered) {
  Show(StartPanel, startPanelUp_ && !covered);
}

void InstructionControl::TurnOnOffFingerControl(bool On) {
  if (On) {
    // Arming only chooses the delay; OnUpdate shows the finger when it has passed. WaitTime is
    // cleared on disarming, so arming again while already armed does not restart the wait.
    IsShootingInstructionOn = true;
    ShootingInstructionWaitTime =
        Settings::GetInt(keys::kInstructionShooting) != 0 ? kShootingHintDelayAfterFirstTouch : 0.0f;
    return;
  }
  IsShootingInstructionOn = false;
  Show(Finger, false);
  WaitTime = 0;
}

bool InstructionControl::GetIfInstructionOn() {
  // The stored value is the reverse of the flag: 0 turns the tutorial on, and the 1 written by
  // FinishAllInstruction turns it off.
  AllInstructionOn = Settings::GetInt(keys::kInstructionOn) == 0;
  return AllInstructionOn;
}

bool InstructionControl::CheckIfAvailableForRewardAd() {
  // Asking also refreshes AllInstructionOn from the stored value.
  return !GetIfInstructionOn();
}

void InstructionControl::StartTapToUpgradeInstruction() {
  if (!GetIfInstructionOn() || InstructionStep != kIdle) return;
  InstructionStep = kTapToOpen;
  TurnOnOffUpgradeInstruction(true);
}

void InstructionControl::StartHoldForUpgradeInstruction(GameObject* Part) {
  // A null part leaves the step at kTapToOpen, so a later call with a real row can still start the
  // hold.
  if (InstructionStep != kTapToOpen || !Part) return;
  InstructionStep = kHoldToPay;
  // On the row's icon, not its price: the player must see what the hold will pay.
  TurnOnOffInstructionHoldForUpgrade(true, Part->transform().position() + Vec3{0, kHoldArrowRise, 0});
  // The step is already kHoldToPay, so this only hides the first arrow and the background. At
  // kBought the same call would end the tutorial.
  TurnOnOffUpgradeInstruction(false);
}

void InstructionControl::FinishHoldForUpgradeInstruction() {
  Log::Info("Finish Hold For Upgrade Instruction");
  if (InstructionStep != kHoldToPay) return;
  // Set before the call below, which accepts no other step.
  InstructionStep = kBought;
  StartQuitUpgradeInstruction();
}

void InstructionControl::StartQuitUpgradeInstruction() {
  Log::Info("Start Tap Tp Quit Instruction");
  if (InstructionStep != kBought) return;
  // Once past kBought, hiding the upgrade arrow no longer completes the tutorial;
  // FinishQuitUpgradeInstruction does that when the player leaves.
  InstructionStep = kTapToLeave;
  Log::Info("Enter Tap Tp Quit Instruction");
  TurnOnOffInstructionHoldForUpgrade(false, {});
  TurnOnOffUpgradeInstruction(true);
}

void InstructionControl::FinishQuitUpgradeInstruction() {
  // Leaving before the purchase stores nothing and returns to kIdle, from which
  // StartTapToUpgradeInstruction can begin again.
  if (InstructionStep == kTapToLeave)
    FinishAllInstruction();
  else
    ResetInstruction();
}

void InstructionControl::FinishAllInstruction() {
  AllInstructionOn = false;
  Settings::SetInt(keys::kInstructionOn, 1);
  Log::Info("Finish All Instruction");
  ResetInstruction();
}

void InstructionControl::TurnOnOffUpgradeInstruction(bool On) {
  if (On) {
    Show(BG, true);
    Show(UpgradeArrow, true);
    // Without an upgrade screen to ask for the button's position, the arrow shows wherever it last
    // stood.
    if (GameObject* arrow = UpgradeArrow.Get(); arrow && WeaponUpgradeUI::Instance)
      PlaceAt(*arrow, WeaponUpgradeUI::Instance->GetUpgradeButtonPos() + Vec3{0, kUpgradeArrowOffset, 0});
    return;
  }
  Show(BG, false);
  Show(UpgradeArrow, false);
  if (InstructionStep == kBought) FinishAllInstruction();
}

void InstructionControl::TurnOnOffInstructionHoldForUpgrade(bool IsOn, const Vec3& Pos) {
  GameObject* arrow = HoldToUpgradeArrow.Get();
  if (!arrow) return;
  if (!IsOn) {
    arrow->SetActive(false);
    return;
  }
  arrow->SetActive(true);
  PlaceAt(*arrow, Pos);
  // A press during an earlier showing may have left the scale at zero, which would keep the arrow
  // invisible.
  arrow->transform().SetLocalScale({1, 1, 1});
}

void InstructionControl::ResetInstruction() {
  // Must come before the arrows are hidden. TurnOnOffUpgradeInstruction(false) calls
  // FinishAllInstruction at kBought, and that calls this method again, so a step left at kBought
  // would recurse without end.
  InstructionStep = kIdle;
  TurnOnOffInstructionHoldForUpgrade(false, {});
  TurnOnOffUpgradeInstruction(false);
}

}  // namespace horde
