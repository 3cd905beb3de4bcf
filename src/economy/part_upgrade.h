#pragma once
// One row of the upgrade screen: sells the next level of one attachment part of the gun in hand.
// It floats over the part on the gun, shows the level as circles, the price still to pay and a
// progress ring, and takes payment while its button is held, faster the longer it is held. What is
// paid so far stays in stored settings, so a level can be paid over several visits.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace horde {

class Animator;
class Camera;
class GripBehaviour;
class Image;
class Label;
class Magazine;
class MuzzleBehaviour;
class ScopeBehaviour;
class Sprite;
class WeaponAttachmentManager;

enum class PartT { Muzzle = 0, Scope = 1, Grip = 2, Magazine = 3 };
inline constexpr int kPartTypeCount = 4;

class PartUpgrade : public Component {
  HORDE_COMPONENT(PartUpgrade, Component)
 public:
  PartT PartType = PartT::Muzzle;
  Handle<Camera> FPCam;
  Handle<Image> IconMain;
  Handle<Image> IconCompleted;
  Handle<GameObject> PriceOb;
  Handle<Label> PriceText;
  Handle<GameObject> LevelObject;
  Handle<GameObject> LevelCircle;
  Handle<Image> ProgressCircle;
  Handle<GameObject> CurrentWeapon;
  std::vector<Handle<GameObject>> LevelCircleList;
  // Copies of the level circle made hidden while the level loads, for the row's first showing.
  std::vector<Handle<GameObject>> SpareCircles;
  Handle<GameObject> ProgressBarOb;
  Handle<Image> ProgressBar;
  Handle<Label> ProgressBarText;
  Color UpgradedColor{1.0f, 0.78f, 0.2f, 1.0f};
  Color UnUpgradedColor{0.35f, 0.38f, 0.45f, 1.0f};
  Handle<WeaponAttachmentManager> Attachment;
  int CurrentLevel = 0;
  int MaxLevel = 0;
  float PriceLeft = 0;
  float PriceMax = 0;
  AssetRef<Sprite> NextUpgradeIcon;
  float GettingMoneySpeed = 0;
  bool IsUpgrading = false;
  bool FullyUpgraded = false;
  std::string SaveTypeString;
  Handle<Animator> PartUIAnim;
  Handle<GameObject> FreeUpgradeButton;

  // Makes `copies` hidden copies of the level circle now (while the level loads), so that the
  // row's first showing in play takes them instead of building new ones.
  void PrepareLevelCircles(int copies);
  // Names the row after part type UpgradeType (0..3): "Upgrade <part>".
  void NameAfterPart(int UpgradeType);
  // Configures the row for gun CW and part type UpgradeType (0..3), then shows it.
  void SetUp(GameObject* CW, int UpgradeType);
  void ShowUpgradeInfo();
  // Whether the next level is affordable now; drives "Enough" and the free button. On = false
  // (payment running on some row) only clears "Enough".
  bool CheckIfEnoughMoney(bool On);
  bool CheckIfFullyUpgraded() const { return FullyUpgraded; }

  // The hold button: pressed, held (once per frame), released.
  void PressedFirstTimeUpgradePart();
  void PressedUpgradePart();
  void ReleasedUpgradePart();

  // Shows the free button when asked and the tutorial is over; hides it otherwise.
  void TurnOnOffAdButton(bool IsOn);
  void WatchAdForFreeUpgrade();
  void WatchAdSuccess();
  void WatchAdFail() {}

 private:
  void SetPartTextAndProgress();
  void GunUpgraded();
  void SetEnough(bool enough);
  // The price of the attachment at `level` in this row's list (0 when there is none).
  float PriceOfLevel(int level) const;
  Vec3 AnchorPosition() const;
  void PlaceOverAnchor();
  void LayOutCircles();
};

}  // namespace horde

HORDE_ENUM(horde::PartT, {{"Muzzle", 0}, {"Scope", 1}, {"Grip", 2}, {"Magazine", 3}})
