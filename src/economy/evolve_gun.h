#pragma once
// The evolution panel of the upgrade screen: once every part of the gun in hand is at its top
// level it sells the next gun by the same hold-to-pay as the part rows. What is paid so far stays
// in stored settings.
#include "platform/core/component.h"

namespace horde {

class Image;
class Label;

class EvolveGun : public Component {
  HORDE_COMPONENT(EvolveGun, Component)
 public:
  Handle<GameObject> UpgradeButton;
  Handle<GameObject> UpgradeCompletedPanel;
  Handle<Image> Icon;
  Handle<Label> PriceText;
  Handle<Label> PercentText;
  Handle<Image> PercentFill;
  float PriceLeft = 0;
  float PriceMax = 0;
  Handle<GameObject> FreeUpgradeButton;
  float GettingMoneySpeed = 0;
  bool IsUpgrading = false;

  // Configures the panel for the next gun; with none the panel hides itself.
  void SetUp(GameObject* NextWeapon);
  // The hold button: pressed, held (once per frame), released.
  void PressedFirst();
  void Pressed();
  void Released();
  bool CheckIfEnoughForEvolve();
  // Shows the free button when asked and the tutorial is over; hides it otherwise.
  void TurnOnOffAdButton(bool IsOn);
  void WatchAdForFreeUpgrade();
  void WatchAdSuccess();
  void WatchAdFail() {}

 private:
  void SetProgressBar();
};

}  // namespace horde
