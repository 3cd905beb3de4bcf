/*
 * Binds an upgrade row to one attachment slot of the current gun and turns held-button frames into
 * payment for the next level. SetUp reads the level and price from the gun's attachment manager,
 * and ShowUpgradeInfo adds the stored remainder and draws the row. A press arms IsUpgrading, each
 * held frame runs PayStep and stores the remainder, and a release or full payment disarms it. Paid
 * and rewarded-ad purchases meet in GunUpgraded, which steps the gun's part and has
 * WeaponUpgradeUI update the screen. SetUp must come first, since the button handlers use the
 * level, prices and save key it fills in.
 */
#include "economy/part_upgrade.h"

#include "economy/currency_manager.h"
#include "economy/hold_to_pay.h"
#include "economy/tutorial_link.h"
#include "economy/weapon_upgrade_ui.h"
#include "game_flow/save_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/storage/settings.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "services/ad_control.h"
#include "services/run_stats.h"
#include "weapon_kit/attachment_behaviours.h"
#include "weapon_kit/magazine.h"
#include "weapon_kit/weapon_attachment_manager.h"

namespace horde {

namespace {
// Hashed at compile time, so SetEnough hands the animator an id instead of the text.
constexpr int kEnoughId = Animator::Hash("Enough");
constexpr float kPopSeconds = 0.2f;

// A part type's number is its slot in the gun's attachment manager.
static_assert(kPartTypeCount == WeaponAttachmentManager::kPartSlotCount);

// Part-type texts of the stored keys, by PartT value.
constexpr const char* kSaveTypeStrings[kPartTypeCount] = {"Muzzle", "Scope", "Grip", "Magazine"};

void SetShown(const Handle<GameObject>& object, bool shown) {
  if (GameObject* g = object.Get()) g->SetActive(shown);
}
// Components are shown or hidden through the object that carries them. For a GameObject handle the
// plain overload above wins, because a non-template is preferred over an equally good template.
template <class T>
void SetShown(const Handle<T>& component, bool shown) {
  if (T* c = component.Get()) c->gameObject().SetActive(shown);
}

// Pops an object's scale to 0 or 1 on real time, since the screen runs with the game paused.
void PopScale(const Handle<GameObject>& object, float scale) {
  if (GameObject* g = object.Get()) {
    // A press and release within 0.2 seconds would otherwise leave two tweens pulling the same
    // scale, one toward 1 and one toward 0.
    Tween::Kill(*g);
    Tween::Scale(g->transform(), Vec3(scale), kPopSeconds).SetUnscaled();
  }
}

}  // namespace

HORDE_DEFINE_COMPONENT(PartUpgrade)
void PartUpgrade::Describe(TypeBuilder<PartUpgrade>& b) {
  b.Field("PartType", &PartUpgrade::PartType)
      .Field("FPCam", &PartUpgrade::FPCam)
      .Field("IconMain", &PartUpgrade::IconMain)
      .Field("IconCompleted", &PartUpgrade::IconCompleted)
      .Field("PriceOb", &PartUpgrade::PriceOb)
      .Field("PriceText", &PartUpgrade::PriceText)
      .Field("LevelObject", &PartUpgrade::LevelObject)
      .Field("LevelCircle", &PartUpgrade::LevelCircle)
      .Field("ProgressCircle", &PartUpgrade::ProgressCircle)
      .Field("CurrentWeapon", &PartUpgrade::CurrentWeapon)
      .Field("LevelCircleList", &PartUpgrade::LevelCircleList)
      .Field("ProgressBarOb", &PartUpgrade::ProgressBarOb)
      .Field("ProgressBar", &PartUpgrade::ProgressBar)
      .Field("ProgressBarText", &PartUpgrade::ProgressBarText)
      .Field("UpgradedColor", &PartUpgrade::UpgradedColor)
      .Field("UnUpgradedColor", &PartUpgrade::UnUpgradedColor)
      .Field("Attachment", &PartUpgrade::Attachment)
      .Field("CurrentLevel", &PartUpgrade::CurrentLevel)
      .Field("MaxLevel", &PartUpgrade::MaxLevel)
      .Field("PriceLeft", &PartUpgrade::PriceLeft)
      .Field("PriceMax", &PartUpgrade::PriceMax)
      .Field("NextUpgradeIcon", &PartUpgrade::NextUpgradeIcon)
      .Field("GettingMoneySpeed", &PartUpgrade::GettingMoneySpeed)
      .Field("IsUpgrading", &PartUpgrade::IsUpgrading)
      .Field("FullyUpgraded", &PartUpgrade::FullyUpgraded)
      .Field("SaveTypeString", &PartUpgrade::SaveTypeString)
      .Field("PartUIAnim", &PartUpgrade::PartUIAnim)
      .Field("FreeUpgradeButton", &PartUpgrade::FreeUpgradeButton)
      .Op("ShowUpgradeInfo", &PartUpgrade::ShowUpgradeInfo)
      .Op("PressedFirstTimeUpgradePart", &PartUpgrade::PressedFirstTimeUpgradePart)
      .Op("PressedUpgradePart", &PartUpgrade::PressedUpgradePart)
      .Op("ReleasedUpgradePart", &PartUpgrade::ReleasedUpgradePart)
      .Op("WatchAdForFreeUpgrade", &PartUpgrade::WatchAdForFreeUpgrade)
      .Op("WatchAdSuccess", &PartUpgrade::WatchAdSuccess)
      .Op("WatchAdFail", &PartUpgrade::WatchAdFail);
}

void PartUpgrade::SetUp(GameObject* CW, int UpgradeType) {
  // Looked up on each setup; when no object carries the tag, the camera found earlier is kept.
  if (GameObject* cam = scene().FindWithTag("FPCamera")) FPCam = Handle<Camera>(cam->GetComponent<Camera>());
  CurrentWeapon = Handle<GameObject>(CW);
  Attachment = Handle<WeaponAttachmentManager>(CW ? CW->GetComponent<WeaponAttachmentManager>() : nullptr);
  WeaponAttachmentManager* manager = Attachment.Get();
  // Without an attachment manager, or with a type outside 0..3, the row keeps its former level,
  // prices and look. The range check also guards the enum cast and the index into kSaveTypeStrings
  // below.
  if (!manager || UpgradeType < 0 || UpgradeType >= kPartTypeCount) return;

  PartType = static_cast<PartT>(UpgradeType);
  SaveTypeString = kSaveTypeStrings[UpgradeType];
  CurrentLevel = manager->PartLevel(UpgradeType);
  // Levels count from 0, so a slot with 4 attachments has top level 3. At the top there is no next
  // price or icon to read, and both keep their old values; the completed look uses neither.
  MaxLevel = manager->PartCount(UpgradeType) - 1;
  if (CurrentLevel < MaxLevel) {
    PriceMax = PriceOfLevel(CurrentLevel + 1);
    if (WeaponUpgradeUI* screen = WeaponUpgradeUI::Instance) NextUpgradeIcon = screen->GetPartSprite(UpgradeType);
  }
  // Must follow the assignments of Attachment and PartType, because AnchorPosition reads both.
  PlaceOverAnchor();

  // Named after its part; renamed only when that changes (the upgrade screen sets its rows up
  // again on every opening and purchase, and the name is longer than a string kept in place).
  constexpr std::string_view kPrefix = "Upgrade ";
  const std::string_view part = SaveTypeString;
  const std::string& name = gameObject().name;
  // Equal length plus matching prefix and ending amounts to full equality without building a
  // string: for the grip, 8 + 4 = 12 characters. The length test rejects names with extra text in
  // the middle.
  if (name.size() != kPrefix.size() + part.size() || !name.starts_with(kPrefix) || !name.ends_with(part))
    gameObject().name = std::string(kPrefix) + std::string(part);
  ShowUpgradeInfo();
}

float PartUpgrade::PriceOfLevel(int level) const {
  const WeaponAttachmentManager* manager = Attachment.Get();
  return manager ? manager->PartPrice(static_cast<int>(PartType), level) : 0.0f;
}

Vec3 PartUpgrade::AnchorPosition() const {
  const WeaponAttachmentManager* manager = Attachment.Get();
  return manager ? manager->PartAnchor(static_cast<int>(PartType)) : Vec3(0.0f);
}

void PartUpgrade::PlaceOverAnchor() {
  const Camera* cam = FPCam.Get();
  RectTransform* rect = GetComponent<RectTransform>();
  if (!cam || !rect) return;
  const Vec3 screen = cam->WorldToScreenPoint(AnchorPosition());
  if (screen.z <= 0.0f) return;  // behind the camera: keep the layout's place
  rect->SetScreenPosition(Vec2(screen.x, screen.y));
}

void PartUpgrade::ShowUpgradeInfo() {
  FullyUpgraded = CurrentLevel >= MaxLevel;
  if (!FullyUpgraded) {
    SetShown(PriceOb, true);
    SetShown(IconMain, true);
    SetShown(LevelObject, true);
    SetShown(IconCompleted, false);
    // The remainder is kept per part and level, so SaveTypeString and CurrentLevel must be current
    // here. Taking a stored 0 literally would let the first held step finish the purchase for
    // nothing.
    PriceLeft = SaveManager::Instance ? SaveManager::Instance->GetPartPriceLeft(SaveTypeString, CurrentLevel) : 0.0f;
    if (PriceLeft == 0.0f) PriceLeft = PriceMax;  // a stored 0 means nothing paid yet
    SetPartTextAndProgress();
    if (Image* icon = IconMain.Get()) icon->sprite = NextUpgradeIcon;

    // The circles are made once for the life of the row, even when a later gun has more levels.
    if (LevelCircleList.empty() && LevelCircle) {
      GameObject* first = LevelCircle.Get();
      LevelCircleList.push_back(LevelCircle);
      // The original circle counts as the first, so copying starts at 1 and the row ends up with
      // MaxLevel circles: a top level of 3 gives the original and two copies.
      for (int i = 1; i < MaxLevel; ++i) LevelCircleList.emplace_back(scene().Instantiate(*first, first->parent()));
      LayOutCircles();
    }
    for (size_t i = 0; i < LevelCircleList.size(); ++i) {
      GameObject* circle = LevelCircleList[i].Get();
      Image* image = circle ? circle->GetComponent<Image>() : nullptr;
      // Level 0 is the starting state and has no circle: at level 1 of 3 only circle 0 takes the
      // upgraded colour.
      if (image) image->color = static_cast<int>(i) < CurrentLevel ? UpgradedColor : UnUpgradedColor;
    }
  } else {
    SetShown(PriceOb, false);
    SetShown(IconMain, false);
    SetShown(LevelObject, false);
    SetShown(IconCompleted, true);
    // Set directly, because PaidFraction stops at 0.99 and would leave a gap in the ring of a
    // completed part.
    if (Image* ring = ProgressCircle.Get()) ring->fillAmount = 1.0f;
    SetEnough(false);
  }
  // The bar starts collapsed on each showing and is opened only by a press.
  if (GameObject* bar = ProgressBarOb.Get()) bar->transform().SetLocalScale(Vec3(0.0f));
}

void PartUpgrade::LayOutCircles() {
  // The copies start where the first circle is; spread them in one centred line, a half circle apart.
  const RectTransform* first = LevelCircle ? LevelCircle->GetComponent<RectTransform>() : nullptr;
  if (!first) return;
  const float step = first->sizeDelta.x * 1.5f;
  // Copied before the loop, since circle 0 is the first circle itself and moves in the first pass;
  // reading its position afterwards would shift all later circles.
  const Vec2 centre = first->anchoredPosition;
  const float n = static_cast<float>(LevelCircleList.size());
  // Offsets are symmetric around the centre: with circles 20 wide the step is 30, so three circles
  // land at -30, 0 and 30, and four at -45, -15, 15 and 45.
  for (size_t i = 0; i < LevelCircleList.size(); ++i) {
    GameObject* circle = LevelCircleList[i].Get();
    if (RectTransform* rect = circle ? circle->GetComponent<RectTransform>() : nullptr)
      rect->anchoredPosition = centre + Vec2((static_cast<float>(i) - (n - 1.0f) * 0.5f) * step, 0.0f);
  }
}

void PartUpgrade::SetPartTextAndProgress() {
  if (Label* price = PriceText.Get()) FormatNumber0(PriceLeft, price->text);
  const float f = PaidFraction(PriceMax, PriceLeft);
  if (Image* ring = ProgressCircle.Get()) ring->fillAmount = f;
  if (Image* bar = ProgressBar.Get()) bar->fillAmount = f;
  if (Label* percent = ProgressBarText.Get()) FormatPercent(f, percent->text);
}

void PartUpgrade::SetEnough(bool enough) {
  if (Animator* anim = PartUIAnim.Get()) anim->SetBool(kEnoughId, enough);
}

bool PartUpgrade::CheckIfEnoughMoney(bool On) {
  // Leaves the free button's active state alone, so a payment running on one row does not switch
  // the offers of the other rows.
  if (!On) {
    SetEnough(false);
    return false;
  }
  if (CurrentLevel >= MaxLevel) {
    SetEnough(false);
    SetShown(FreeUpgradeButton, false);
    return false;
  }
  // Compares the balance with the whole remainder, not with one step. A row that is not affordable
  // can still be held to pay in part, and is the case in which the free button is offered.
  const bool affordable = CurrencyManager::Instance && CurrencyManager::Instance->CheckIfHaveMoney(PriceLeft);
  SetEnough(affordable);
  if (affordable)
    SetShown(FreeUpgradeButton, false);
  else
    TurnOnOffAdButton(true);
  return affordable;
}

void PartUpgrade::TurnOnOffAdButton(bool IsOn) {
  SetShown(FreeUpgradeButton, IsOn && tutorial_link::IsRewardAdAvailable());
}

void PartUpgrade::PressedFirstTimeUpgradePart() {
  FullyUpgraded = CurrentLevel >= MaxLevel;
  if (!FullyUpgraded) {
    IsUpgrading = true;
    // Speed restarts with each press, so a fast earlier hold does not carry over into this one.
    GettingMoneySpeed = kHoldStartSpeed;
    PopScale(ProgressBarOb, 1.0f);
    // Only the scale shrinks here; whether the button is active is decided by CheckIfEnoughMoney,
    // so the pop back to 1 on release shows it only if it is still on offer.
    PopScale(FreeUpgradeButton, 0.0f);
    SetPartTextAndProgress();
    // Clears "Enough" on every row while a payment runs.
    if (WeaponUpgradeUI::Instance) WeaponUpgradeUI::Instance->CheckIfPartGotEnoughMoney(false);
  }
  SetEnough(false);
}

void PartUpgrade::PressedUpgradePart() {
  // Covers a press on a completed row, which never arms the flag, and the frames after a purchase
  // while the button is still down; the next level needs a new press.
  if (!IsUpgrading) return;
  // The step's money, the price left and a bought level are one commit: a phone that dies between
  // them must not keep the lower balance with the old price.
  Settings::Batch batch;
  if (PayStep(PriceLeft, GettingMoneySpeed)) {
    // The purchase comes before the release, so that the affordability check made by the release
    // sees the state after buying.
    GunUpgraded();
    ReleasedUpgradePart();
  }
  SetPartTextAndProgress();
  // Written on every step so a crash or a quit loses nothing already paid.
  if (SaveManager::Instance) SaveManager::Instance->SavePartPrice(SaveTypeString, CurrentLevel, PriceLeft);
}

void PartUpgrade::ReleasedUpgradePart() {
  // One hold can reach this twice, at full payment and again when the button is let go; the second
  // call sets the same state and repeats the check.
  IsUpgrading = false;
  PopScale(ProgressBarOb, 0.0f);
  PopScale(FreeUpgradeButton, 1.0f);
  if (WeaponUpgradeUI::Instance) WeaponUpgradeUI::Instance->CheckIfPartGotEnoughMoney(true);
}

void PartUpgrade::GunUpgraded() {
  // Takes no money itself: a paid purchase has been charged by PayStep before this, and an ad
  // purchase is free.
  RunStats::PartBought();
  if (WeaponAttachmentManager* manager = Attachment.Get()) manager->UpgradePart(static_cast<int>(PartType));
  // Logged before the screen update, which sets the rows up again and so moves CurrentLevel;
  // afterwards the + 1 would count one level too many. Going from level 1 with a top level of 3
  // logs "to level 2 of 3".
  Log::Info("Part bought: " + gameObject().name + " to level " + std::to_string(CurrentLevel + 1) + " of " +
            std::to_string(MaxLevel));
  if (WeaponUpgradeUI::Instance) WeaponUpgradeUI::Instance->SetUIAfterUpgrade();
  tutorial_link::FinishHoldForUpgrade();
}

void PartUpgrade::WatchAdForFreeUpgrade() {
  if (!AdControl::Instance) return;
  // The callbacks are passed as text, so these names have to stay the same as the operations
  // listed in Describe.
  AdControl::Instance->ShowRewardedAd("free_gun_upgrade", AdControl::AdControlDelegate::Of(*this, "WatchAdSuccess"),
                                      AdControl::AdControlDelegate::Of(*this, "WatchAdFail"));
}

void PartUpgrade::WatchAdSuccess() {
  // A part at its top level has no next attachment to step to.
  if (CurrentLevel >= MaxLevel) return;
  // Shares the paid route from here on, so the gun, the statistics, the screen and the tutorial
  // are updated in the same way.
  GunUpgraded();
}

}  // namespace horde
