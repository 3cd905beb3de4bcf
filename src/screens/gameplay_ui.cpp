/*
 * Each frame follows the gun in hand from the inventory to its WeaponBehaviour, copies its counts
 * into the labels, then narrows the crosshair and passes the spread to the animator. A shot
 * arrives separately through ExtendCrossHair, which adds to the spread and sets a trigger.
 * Recovery, clamping and the animator's spread value are left to the next update, so CHExtend is
 * the state the two paths share.
 */
#include "screens/gameplay_ui.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/ui/label.h"
#include "player/inventory_manager.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde {

GameplayUI* GameplayUI::Instance = nullptr;

namespace {
// Hashed once at start-up, so the calls made each frame pass an integer and not a name.
const int kCHExtendId = Animator::Hash("CHExtend");
const int kJustShootId = Animator::Hash("JustShoot");
// With the default ExtendRate of 4 one shot adds 4 * 0.05 = 0.2, which a RecoverRate of 1 takes
// back in 0.2 seconds.
constexpr float kExtendUnit = 0.05f;
}  // namespace

HORDE_DEFINE_COMPONENT(GameplayUI)
void GameplayUI::Describe(TypeBuilder<GameplayUI>& b) {
  b.Field("AmmoLeftText", &GameplayUI::AmmoLeftText)
      .Field("AmmoMaxText", &GameplayUI::AmmoMaxText)
      .Field("MagazineObject", &GameplayUI::MagazineObject)
      .Field("MagazineLeftText", &GameplayUI::MagazineLeftText)
      .Field("EmptyColor", &GameplayUI::EmptyColor)
      .Field("AmmoLeft", &GameplayUI::AmmoLeft)
      .Field("AmmoMax", &GameplayUI::AmmoMax)
      .Field("MagazineLeft", &GameplayUI::MagazineLeft)
      .Field("CurrentWP", &GameplayUI::CurrentWP)
      .Field("CrossHair", &GameplayUI::CrossHair)
      .Field("CHExtend", &GameplayUI::CHExtend)
      .Field("ExtendRate", &GameplayUI::ExtendRate)
      .Field("RecoverRate", &GameplayUI::RecoverRate)
      .Op("ExtendCrossHair", &GameplayUI::ExtendCrossHair);
}

void GameplayUI::OnCreate() {
  Instance = this;
  // Room taken before the first frame for the "X" and its digits.
  magazineText_.reserve(16);
  magazineDigits_.reserve(16);
}

void GameplayUI::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GameplayUI::OnUpdate() {
  SetInfoText();
  SetCrossHairBehavior();
  // Runs after the recovery step, so the trigger is set at once but the wider spread reaches the
  // animator on the next frame.
  if (Input::GetDevKeyDown("F")) ExtendCrossHair();
}

void GameplayUI::SetInfoText() {
  GameObject* gun = InventoryManager::Instance ? InventoryManager::Instance->GetCurrentWeapon() : nullptr;
  WeaponBehaviour* weapon = gun ? gun->GetComponent<WeaponBehaviour>() : nullptr;
  // Stored before the early return, so the handle is emptied between guns although the labels are
  // not.
  CurrentWP = Handle<WeaponBehaviour>(weapon);
  if (!weapon) return;  // between guns (a switch in progress) the labels keep their last values

  AmmoLeft = static_cast<float>(weapon->GetAmmunitionCurrent());
  AmmoMax = static_cast<float>(weapon->GetAmmunitionTotal());
  if (Label* left = AmmoLeftText.Get()) {
    left->SetNumber(AmmoLeft);
    // A full gun reads white, an empty one EmptyColor: the colour warns before the reload.
    const float t = AmmoMax > 0 ? math::Clamp01(AmmoLeft / AmmoMax) : 0.0f;
    const Color& e = EmptyColor;
    // Each channel moves from EmptyColor towards 1 as the gun fills. With the default green of
    // 0.25 and half the rounds left, t is 0.5 and green is 0.25 + 0.75 * 0.5 = 0.625. A capacity
    // of zero gives t = 0, the plain EmptyColor, without a division.
    left->color = Color{e.r + (1 - e.r) * t, e.g + (1 - e.g) * t, e.b + (1 - e.b) * t, e.a + (1 - e.a) * t};
  }
  if (Label* max = AmmoMaxText.Get()) max->SetNumber(AmmoMax);

  GameObject* magazine = MagazineObject.Get();
  if (!weapon->GetIfIsPowerUp()) {
    // An ordinary gun has no magazine count to show; MagazineLeft keeps its last value meanwhile.
    if (magazine) magazine->SetActive(false);
    return;
  }
  if (magazine) magazine->SetActive(true);
  MagazineLeft = weapon->GetNumberOfPowerUsed();
  if (Label* text = MagazineLeftText.Get()) {
    // Assigning keeps the buffer's capacity from OnCreate, so the text is rebuilt in place.
    magazineText_.assign("X");
    magazineText_ += FormatNumber0(static_cast<float>(MagazineLeft), magazineDigits_);
    text->text = magazineText_;
  }
}

void GameplayUI::SetCrossHairBehavior() {
  // A spread of 0.2 after a frame of 0.05 seconds at rate 1 becomes 0.15. The lower clamp stops
  // the recovery at 0, and while game time stands still the spread does too.
  CHExtend = math::Clamp01(CHExtend - RecoverRate * Time::deltaTime());
  if (Animator* crosshair = CrossHair.Get()) crosshair->SetFloat(kCHExtendId, CHExtend);
}

void GameplayUI::ExtendCrossHair() {
  // No clamp here: the next frame's recovery step clamps, so a burst within one frame ends at 1.
  CHExtend += ExtendRate * kExtendUnit;
  if (Animator* crosshair = CrossHair.Get()) crosshair->SetTrigger(kJustShootId);
}

}  // namespace horde
