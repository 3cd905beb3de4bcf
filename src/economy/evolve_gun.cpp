/*
 * Sells the next gun through held payment or a rewarded ad, with both ways ending in
 * WeaponUpgradeUI's EvolveWeapon. SetUp loads the full price and the stored remainder;
 * PressedFirst arms IsUpgrading, Pressed pays one step per call while it is armed and stores the
 * remainder, and Released or a full payment disarms it. When a hold ends, the free button is shown
 * or hidden again by whether the balance covers the rest of the price.
 */
#include "economy/evolve_gun.h"

#include "economy/currency_manager.h"
#include "economy/hold_to_pay.h"
#include "economy/tutorial_link.h"
#include "economy/weapon_upgrade_ui.h"
#include "game_flow/save_manager.h"
#include "platform/storage/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "services/ad_control.h"
#include "weapon_kit/weapon.h"

namespace horde {

HORDE_DEFINE_COMPONENT(EvolveGun)
void EvolveGun::Describe(TypeBuilder<EvolveGun>& b) {
  b.Field("UpgradeButton", &EvolveGun::UpgradeButton)
      .Field("UpgradeCompletedPanel", &EvolveGun::UpgradeCompletedPanel)
      .Field("Icon", &EvolveGun::Icon)
      .Field("PriceText", &EvolveGun::PriceText)
      .Field("PercentText", &EvolveGun::PercentText)
      .Field("PercentFill", &EvolveGun::PercentFill)
      .Field("PriceLeft", &EvolveGun::PriceLeft)
      .Field("PriceMax", &EvolveGun::PriceMax)
      .Field("FreeUpgradeButton", &EvolveGun::FreeUpgradeButton)
      .Field("GettingMoneySpeed", &EvolveGun::GettingMoneySpeed)
      .Field("IsUpgrading", &EvolveGun::IsUpgrading)
      .Op("PressedFirst", &EvolveGun::PressedFirst)
      .Op("Pressed", &EvolveGun::Pressed)
      .Op("Released", &EvolveGun::Released)
      .Op("WatchAdForFreeUpgrade", &EvolveGun::WatchAdForFreeUpgrade)
      .Op("WatchAdSuccess", &EvolveGun::WatchAdSuccess)
      .Op("WatchAdFail", &EvolveGun::WatchAdFail);
}

void EvolveGun::SetUp(GameObject* NextWeapon) {
  const Weapon* next = NextWeapon ? NextWeapon->GetComponent<Weapon>() : nullptr;
  // A null object and one without a Weapon component are handled alike.
  if (!next) {
    gameObject().SetActive(false);
    return;
  }
  if (GameObject* button = UpgradeButton.Get()) button->SetActive(true);
  if (GameObject* done = UpgradeCompletedPanel.Get()) done->SetActive(false);
  PriceMax = next->GetPrice();
  // The stored number is what is still to pay, not what has been paid: for a price of 500, a
  // stored 125 means 375 paid, and SetProgressBar shows 75%.
  PriceLeft = SaveManager::Instance ? SaveManager::Instance->GetEvolveGunSavePrice() : 0.0f;
  if (PriceLeft == 0.0f) PriceLeft = PriceMax;  // a stored 0 means nothing paid yet
  // A gun without an icon of its own keeps the panel's placeholder picture.
  if (Image* icon = Icon.Get(); icon && next->GetWeaponIcon()) icon->sprite = AssetRef<Sprite>(next->GetWeaponIcon());
  SetProgressBar();
}

void EvolveGun::SetProgressBar() {
  const float f = PaidFraction(PriceMax, PriceLeft);
  if (Label* percent = PercentText.Get()) FormatPercent(f, percent->text);
  if (Image* fill = PercentFill.Get()) fill->fillAmount = f;
  if (Label* price = PriceText.Get()) FormatNumber0(PriceLeft, price->text);
}

void EvolveGun::PressedFirst() {
  IsUpgrading = true;
  // Each press starts slow again; the speed gained in an earlier hold is dropped.
  GettingMoneySpeed = kHoldStartSpeed;
}

void EvolveGun::Pressed() {
  if (!IsUpgrading) return;
  // The step's money, the price left and the new gun are one commit (see PartUpgrade).
  Settings::Batch batch;
  if (PayStep(PriceLeft, GettingMoneySpeed)) {
    if (WeaponUpgradeUI::Instance) WeaponUpgradeUI::Instance->EvolveWeapon();
    // Disarms the hold although the button may still be down, so paying for another gun takes a
    // fresh press.
    IsUpgrading = false;
    CheckIfEnoughForEvolve();
  }
  SetProgressBar();
  // After an evolution the gun level has advanced, so this writes 0 (unpaid) for the new gun.
  if (SaveManager::Instance) SaveManager::Instance->SaveEvolveGunPrice(PriceLeft);
}

void EvolveGun::Released() {
  IsUpgrading = false;
  CheckIfEnoughForEvolve();
}

bool EvolveGun::CheckIfEnoughForEvolve() {
  // Asks about the whole rest of the price, not one step: with 300 to pay and a balance of 299 the
  // free button can appear, though holding would still pay in the 299.
  const bool affordable = CurrencyManager::Instance && CurrencyManager::Instance->CheckIfHaveMoney(PriceLeft);
  TurnOnOffAdButton(!affordable);
  return affordable;
}

void EvolveGun::TurnOnOffAdButton(bool IsOn) {
  if (GameObject* button = FreeUpgradeButton.Get()) button->SetActive(IsOn && tutorial_link::IsRewardAdAvailable());
}

void EvolveGun::WatchAdForFreeUpgrade() {
  if (!AdControl::Instance) return;
  AdControl::Instance->ShowRewardedAd("free_gun_evolve", AdControl::AdControlDelegate::Of(*this, "WatchAdSuccess"),
                                      AdControl::AdControlDelegate::Of(*this, "WatchAdFail"));
}

void EvolveGun::WatchAdSuccess() {
  // This path runs no PayStep, so the price is not charged here.
  if (WeaponUpgradeUI::Instance) WeaponUpgradeUI::Instance->EvolveWeapon();
}

}  // namespace horde
