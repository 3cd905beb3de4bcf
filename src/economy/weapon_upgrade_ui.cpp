/*
 * Runs the upgrade screen: it builds the part rows once at start, then refills and lays them out
 * for the gun in hand whenever the screen opens or its data changes. Opening leads to either the
 * part panel with its statistic bars or the evolution panel, depending on whether all rows are at
 * their top and a next gun exists. After an upgrade a routine hides the part panel, waits a real
 * second and rebuilds it if the screen is still open. ShowInstructionAfterCollectMoney is the
 * common refresh that also sets the button's signal, and it runs with the screen closed too. A
 * row's index in the list doubles as its part type throughout.
 */
#include "economy/weapon_upgrade_ui.h"

#include <algorithm>
#include <vector>

#include "economy/evolve_gun.h"
#include "economy/part_upgrade.h"
#include "economy/row_layout.h"
#include "economy/tutorial_link.h"
#include "feedback/sound_and_vibration_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/tween/progress_bar.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui.h"
#include "player/character_control.h"
#include "player/inventory_manager.h"
#include "services/run_stats.h"
#include "weapon_kit/weapon.h"
#include "weapon_kit/weapon_attachment_manager.h"

namespace horde {

WeaponUpgradeUI* WeaponUpgradeUI::Instance = nullptr;

namespace {
constexpr int kOnFireModeId = Animator::Hash("OnFireMode");
constexpr int kCanUpgradeId = Animator::Hash("CanUpgrade");
// Full bars: the strongest gun's damage, rate of fire and capacity; accuracy is 0.5 / spread.
constexpr float kDamageFull = 80.0f;
constexpr float kFireRateFull = 700.0f;
// Divided by the spread: a spread of 2 fills the bar to 0.25, a spread of 0.5 fills it to 1.
constexpr float kAccuracyScale = 0.5f;
constexpr float kAmmoFull = 60.0f;
constexpr float kStatBarSeconds = 0.5f;

void SetShown(const Handle<GameObject>& object, bool shown) {
  if (GameObject* g = object.Get()) g->SetActive(shown);
}

ProgressBar* BarOf(const Handle<GameObject>& object) {
  GameObject* g = object.Get();
  return g ? g->GetComponent<ProgressBar>() : nullptr;
}

GameObject* CurrentGun() {
  return InventoryManager::Instance ? InventoryManager::Instance->GetCurrentWeapon() : nullptr;
}
}  // namespace

HORDE_DEFINE_COMPONENT(WeaponUpgradeUI)
void WeaponUpgradeUI::Describe(TypeBuilder<WeaponUpgradeUI>& b) {
  b.Field("UpgradeButton", &WeaponUpgradeUI::UpgradeButton)
      .Field("UpgradeBG", &WeaponUpgradeUI::UpgradeBG)
      .Field("UICover", &WeaponUpgradeUI::UICover)
      .Field("PartUpgradePanel", &WeaponUpgradeUI::PartUpgradePanel)
      .Field("WeaponEvolePanel", &WeaponUpgradeUI::WeaponEvolePanel)
      .Field("GunStatsPanel", &WeaponUpgradeUI::GunStatsPanel)
      .Field("PartUpgradeRow", &WeaponUpgradeUI::PartUpgradeRow)
      .Field("NumberOfUpgrade", &WeaponUpgradeUI::NumberOfUpgrade, {.min = 0, .max = kPartTypeCount})
      .Field("UpgradePartsList", &WeaponUpgradeUI::UpgradePartsList)
      .Field("ResetingUI", &WeaponUpgradeUI::ResetingUI)
      .Field("IsUpgradingOn", &WeaponUpgradeUI::IsUpgradingOn)
      .Field("Damage", &WeaponUpgradeUI::Damage)
      .Field("FireSpeed", &WeaponUpgradeUI::FireSpeed)
      .Field("Accuracy", &WeaponUpgradeUI::Accuracy)
      .Field("Ammo", &WeaponUpgradeUI::Ammo)
      .Field("MuzzleSprite", &WeaponUpgradeUI::MuzzleSprite)
      .Field("ScopeSprite", &WeaponUpgradeUI::ScopeSprite)
      .Field("GripSprite", &WeaponUpgradeUI::GripSprite)
      .Field("MagazineSprite", &WeaponUpgradeUI::MagazineSprite)
      .Field("GunStartUpgradeSound", &WeaponUpgradeUI::GunStartUpgradeSound)
      .Field("RowLineBottom", &WeaponUpgradeUI::RowLineBottom)
      .Field("RowLineMargin", &WeaponUpgradeUI::RowLineMargin)
      .Field("RowGap", &WeaponUpgradeUI::RowGap, {.min = 0})
      .Op("ShowUpgrades", &WeaponUpgradeUI::ShowUpgrades)
      .Op("TurnOffUpgrade", &WeaponUpgradeUI::TurnOffUpgrade)
      .Op("ShowUpgradePart", &WeaponUpgradeUI::ShowUpgradePart)
      .Op("ShowEvolve", &WeaponUpgradeUI::ShowEvolve)
      .Op("SetUpWeaponInfo", &WeaponUpgradeUI::SetUpWeaponInfo)
      .Op("SetUIAfterUpgrade", &WeaponUpgradeUI::SetUIAfterUpgrade)
      .Op("ShowInstructionAfterCollectMoney", &WeaponUpgradeUI::ShowInstructionAfterCollectMoney)
      .Op("EvolveWeapon", &WeaponUpgradeUI::EvolveWeapon);
}

void WeaponUpgradeUI::OnCreate() {
  Instance = this;
}

// The comparison keeps a screen being destroyed from clearing the pointer of another one that has
// since published itself.
void WeaponUpgradeUI::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// The rows must exist before their circles can be prepared. Closing comes last, so whatever the
// first two steps switched on ends hidden behind the closed panels.
void WeaponUpgradeUI::OnStart() {
  SetUpUpgrades();
  PrepareRows();
  TurnOffUpgrade();
}

void WeaponUpgradeUI::PrepareRows() {
  // Each row shows one circle per level of its part on the first gun it is opened for: room for
  // the most levels any gun in the scene has, made now rather than at the first opening in play.
  std::vector<WeaponAttachmentManager*> guns;
  scene().FindObjectsOfType<WeaponAttachmentManager>(guns, true);
  for (size_t i = 0; i < UpgradePartsList.size(); ++i) {
    PartUpgrade* row = Row(i);
    if (!row) continue;
    int copies = 0;
    // A gun with five entries for this part asks for 3 copies; two entries or fewer leave the
    // count at 0.
    for (const WeaponAttachmentManager* gun : guns)
      copies = std::max(copies, gun->PartCount(static_cast<int>(i)) - 2);  // levels - 1, less the first
    row->PrepareLevelCircles(copies);
    row->NameAfterPart(static_cast<int>(i));  // as its first set-up names it
  }
}

// The template itself becomes row 0 and the loop starts at 1, so four upgrades mean three copies.
// Rows are appended in part type order, and the rest of the class relies on that order when it
// passes the index as a part type.
void WeaponUpgradeUI::SetUpUpgrades() {
  GameObject* first = PartUpgradeRow.Get();
  if (!first) return;
  UpgradePartsList.push_back(PartUpgradeRow);
  first->SetActive(true);
  for (int i = 1; i < NumberOfUpgrade; ++i) {
    GameObject* copy = scene().Instantiate(*first, first->parent());
    UpgradePartsList.emplace_back(copy);
    copy->SetActive(true);
  }
  rowRects_.reserve(UpgradePartsList.size());  // laid out at every opening
}

// Null covers an index past the end, a row object that is gone and an object without the
// component, so every loop over the rows tests the result before using it.
PartUpgrade* WeaponUpgradeUI::Row(size_t i) const {
  if (i >= UpgradePartsList.size()) return nullptr;
  GameObject* row = UpgradePartsList[i].Get();
  return row ? row->GetComponent<PartUpgrade>() : nullptr;
}

EvolveGun* WeaponUpgradeUI::GetEvolveGun() const {
  GameObject* panel = WeaponEvolePanel.Get();
  return panel ? panel->GetComponent<EvolveGun>() : nullptr;
}

// A number outside the four part types matches no case and falls through to null.
const Sprite* WeaponUpgradeUI::GetPartSprite(int partType) const {
  switch (static_cast<PartT>(partType)) {
    case PartT::Muzzle:
      return GetMuzzleSprite();
    case PartT::Scope:
      return GetScopeSprite();
    case PartT::Grip:
      return GetGripSorite();
    case PartT::Magazine:
      return GetMagazineSprite();
  }
  return nullptr;
}

void WeaponUpgradeUI::SetButtonBool(int id, bool value) {
  GameObject* button = UpgradeButton.Get();
  if (Animator* anim = button ? button->GetComponent<Animator>() : nullptr) anim->SetBool(id, value);
}

// Clearing IsUpgradingOn also reaches a ResetUIAfterUpgrade still in its wait: it finds the screen
// closed and does not bring the part panel back. OnStart uses this method as well, so the tutorial
// gets these two notices once at level start.
void WeaponUpgradeUI::TurnOffUpgrade() {
  SetShown(UpgradeBG, false);
  SetShown(UICover, false);
  SetShown(PartUpgradePanel, false);
  SetShown(WeaponEvolePanel, false);
  SetShown(GunStatsPanel, false);
  IsUpgradingOn = false;
  SetButtonBool(kOnFireModeId, false);
  tutorial_link::UpgradeScreenShown(false);
  tutorial_link::FinishQuitUpgrade();
}

// The rows are set up before they are laid out because the line is ordered by where each row
// stands on screen at that moment. The gun may be null here and is handed on as it is.
void WeaponUpgradeUI::SetupPartWeaponUI() {
  GameObject* gun = CurrentGun();
  for (size_t i = 0; i < UpgradePartsList.size(); ++i)
    if (PartUpgrade* row = Row(i)) row->SetUp(gun, static_cast<int>(i));
  SpreadRows();
}

void WeaponUpgradeUI::SpreadRows() {
  rowRects_.clear();
  for (size_t i = 0; i < UpgradePartsList.size(); ++i)
    if (PartUpgrade* row = Row(i)) rowRects_.push_back(row->GetComponent<RectTransform>());
  const RectTransform* any = rowRects_.empty() ? nullptr : rowRects_.front();
  const Canvas* canvas = any ? any->canvas() : nullptr;
  if (!canvas) return;
  const Vec2 screen = UI::ScreenSize();
  const float scale = canvas->scaleFactor();
  const UIRect area{RowLineMargin * scale, RowLineBottom * scale, screen.x - 2.0f * RowLineMargin * scale,
                    screen.y - RowLineBottom * scale};
  LayRowsInLine(rowRects_, area, RowGap * scale);
}

// The result serves both as a yes or no and as the gun given to the evolution panel, so that
// panel's SetUp may receive null.
GameObject* WeaponUpgradeUI::CheckIfNextGunAvailable() const {
  if (!InventoryManager::Instance || !CharacterControl::Instance) return nullptr;
  return InventoryManager::Instance->GetWeaponAtIndex(CharacterControl::Instance->GetCurrentGunIndex() + 1);
}

// Missing rows are passed over, so a list with no usable row counts as fully upgraded. The callers
// here run SetupPartWeaponUI first, so the rows answer for the gun now in hand.
bool WeaponUpgradeUI::CheckIfGunFullyUpgraded() const {
  for (size_t i = 0; i < UpgradePartsList.size(); ++i) {
    const PartUpgrade* row = Row(i);
    if (row && !row->CheckIfFullyUpgraded()) return false;
  }
  return true;
}

void WeaponUpgradeUI::ShowUpgrades() {
  IsUpgradingOn = true;
  tutorial_link::UpgradeScreenShown(true);
  SetShown(UpgradeBG, true);
  SetShown(UICover, true);
  SetupPartWeaponUI();
  CheckIfPartGotEnoughMoney(true);
  // Both conditions are needed: a fully upgraded gun with no successor still gets the part panel
  // and its statistics.
  if (CheckIfNextGunAvailable() && CheckIfGunFullyUpgraded()) {
    ShowEvolve();
  } else {
    // This must come before ShowUpgradePart, whose UpdateGunStats starts the bars moving from
    // whatever value they hold.
    SetGunStatAtOpen();  // the bars grow from 0 each time the screen opens
    ShowUpgradePart();
  }
  SetButtonBool(kOnFireModeId, true);
}

// Besides switching panels, this refreshes the rows again through
// ShowInstructionAfterCollectMoney, unless a power weapon is held. The hold hint is asked for
// last, after that call may have asked for the tap hint, and only when some row can be paid.
void WeaponUpgradeUI::ShowUpgradePart() {
  SetShown(PartUpgradePanel, true);
  SetShown(GunStatsPanel, true);
  SetShown(WeaponEvolePanel, false);
  UpdateGunStats();
  CheckIfPartGotEnoughMoney(true);
  ShowInstructionAfterCollectMoney();
  if (GameObject* row = GetUpgradablePartForInstruction()) tutorial_link::StartHoldForUpgrade(row);
}

void WeaponUpgradeUI::ShowEvolve() {
  SetShown(PartUpgradePanel, false);
  SetShown(GunStatsPanel, false);
  SetShown(WeaponEvolePanel, true);
  if (EvolveGun* evolve = GetEvolveGun()) evolve->SetUp(CheckIfNextGunAvailable());
}

// Refreshes the contents of both the rows and the evolution panel without switching any panel
// itself, so it can also run while the screen is closed.
void WeaponUpgradeUI::SetUpWeaponInfo() {
  SetupPartWeaponUI();
  if (EvolveGun* evolve = GetEvolveGun()) evolve->SetUp(CheckIfNextGunAvailable());
}

void WeaponUpgradeUI::SetGunStatAtOpen() {
  for (const Handle<GameObject>* bar : {&Damage, &FireSpeed, &Accuracy, &Ammo})
    if (ProgressBar* p = BarOf(*bar)) p->SetValue(0.0f);
  Log::Info("set Gun Upgrade to 0");
}

void WeaponUpgradeUI::UpdateGunStats() {
  GameObject* gun = CurrentGun();
  const Weapon* weapon = gun ? gun->GetComponent<Weapon>() : nullptr;
  if (!weapon) return;
  float d = 0, f = 0, a = 0, am = 0;
  weapon->GetInfoForUI(d, f, a, am);
  if (ProgressBar* p = BarOf(Damage)) p->AnimateTo(d / kDamageFull, kStatBarSeconds);
  if (ProgressBar* p = BarOf(FireSpeed)) p->AnimateTo(f / kFireRateFull, kStatBarSeconds);
  // A gun with no spread is as accurate as a bar can show.
  if (ProgressBar* p = BarOf(Accuracy)) p->AnimateTo(a > 0.0f ? kAccuracyScale / a : 1.0f, kStatBarSeconds);
  if (ProgressBar* p = BarOf(Ammo)) p->AnimateTo(am / kAmmoFull, kStatBarSeconds);
  Log::Info("Update Gun Stats");
}

// While a reset is under way further calls are dropped. The waiting routine reads the rows afresh
// after its pause, so an upgrade bought in between still shows up in them.
void WeaponUpgradeUI::SetUIAfterUpgrade() {
  if (ResetingUI) return;
  StartRoutine(ResetUIAfterUpgrade());
  UpdateGunStats();
}

Routine WeaponUpgradeUI::ResetUIAfterUpgrade() {
  ResetingUI = true;
  SetShown(PartUpgradePanel, false);
  if (SoundAndVibrationManager::Instance)
    SoundAndVibrationManager::Instance->PlayCustomSound(GunStartUpgradeSound.Get(), Vec3(0.0f), 1.0f, 1.0f);
  co_await WaitRealSeconds{1.0f};  // the game is paused while the screen is open
  // The player may have closed the screen during the wait; rebuilding the panel then would show it
  // over the running game.
  if (IsUpgradingOn) {
    SetupPartWeaponUI();
    // With nothing left to buy on this gun, the part panel is not shown again by this routine and
    // the character control takes over.
    if (CheckIfGunFullyUpgraded()) {
      if (CharacterControl::Instance) CharacterControl::Instance->UpgradingWeapon();
    } else {
      ShowUpgradePart();
    }
  }
  // Runs whether or not the screen is still open, since the upgrade button's signal has to follow
  // the money just spent. The flag is cleared only after this, which ends the period in which new
  // calls are dropped.
  ShowInstructionAfterCollectMoney();
  ResetingUI = false;
}

bool WeaponUpgradeUI::CheckIfPartGotEnoughMoney(bool IsChecking) {
  bool any = false;
  // The call stands to the left of the || so that it is made for every row; with the operands
  // swapped, the first payable row would stop the later ones from being asked.
  for (size_t i = 0; i < UpgradePartsList.size(); ++i)
    if (PartUpgrade* row = Row(i)) any = row->CheckIfEnoughMoney(IsChecking) || any;
  Log::Info(any ? "Check Part Can Upgrade True" : "Check Part Can Upgrade False");
  return any;
}

// There is no early exit, so a later match replaces an earlier one: with rows 0 and 2 payable, row
// 2 is returned.
GameObject* WeaponUpgradeUI::GetUpgradablePartForInstruction() {
  GameObject* last = nullptr;
  for (size_t i = 0; i < UpgradePartsList.size(); ++i)
    if (PartUpgrade* row = Row(i); row && row->CheckIfEnoughMoney(true)) last = &row->gameObject();
  return last;
}

// The signal means two things: with parts left to upgrade it says some row can be paid, and at the
// top level it says the evolution can be paid. While a power weapon is held nothing is refreshed
// and the signal keeps its last value.
void WeaponUpgradeUI::ShowInstructionAfterCollectMoney() {
  Log::Info("Show Instruction After Collect Money");
  if (CharacterControl::Instance && CharacterControl::Instance->CheckIfHoldingPowerWeapon()) return;
  SetUpWeaponInfo();
  if (CheckIfGunFullyUpgraded()) {
    EvolveGun* evolve = GetEvolveGun();
    // A last gun at full level, or a scene without an evolution panel, offers nothing to buy, so
    // the signal is switched off rather than left as it was.
    if (!CheckIfNextGunAvailable() || !evolve) {
      SetButtonBool(kCanUpgradeId, false);
      return;
    }
    const bool e = evolve->CheckIfEnoughForEvolve();
    SetButtonBool(kCanUpgradeId, e);
    Log::Info(e ? "Check Evolve true" : "Check Evolve false");
    return;
  }
  const bool a = CheckIfPartGotEnoughMoney(true);
  SetButtonBool(kCanUpgradeId, a);
  if (a) tutorial_link::StartTapToUpgrade();
}

void WeaponUpgradeUI::EvolveWeapon() {
  // Tested before the statistics are touched, so no evolution is counted when there is no
  // character to change guns.
  if (!CharacterControl::Instance) return;
  RunStats::GunEvolved();
  Log::Info("Gun evolved: the next gun is drawn");
  CharacterControl::Instance->UpgradingWeapon();
  CharacterControl::Instance->SwitchToNextWeapon();
}

void WeaponUpgradeUI::TurnOnOffUpgradeButton(bool IsOn) {
  SetShown(UpgradeButton, IsOn);
}

// The world origin stands for a missing button.
Vec3 WeaponUpgradeUI::GetUpgradeButtonPos() const {
  const GameObject* button = UpgradeButton.Get();
  return button ? button->transform().position() : Vec3(0.0f);
}

}  // namespace horde
