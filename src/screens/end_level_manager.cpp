/*
 * Works out the money for a finished level, shows the win or lose panel and lets one claim through
 * per showing. SetUp fixes MoneyReward and opens a panel; the buttons' operations must then get
 * past BeginOnce, which sets LevelCompleted, before they pay or ask for an advertisement. A revive
 * leaves by another way: it closes the panels and clears the flag, so the next ending can be
 * claimed again.
 */
#include "screens/end_level_manager.h"

#include <algorithm>

#include "economy/currency_manager.h"
#include "game_flow/game_control.h"
#include "game_flow/level_control.h"
#include "game_flow/save_manager.h"
#include "platform/core/game_object.h"
#include "platform/storage/settings.h"
#include "platform/ui/label.h"
#include "player/character_control.h"
#include "services/ad_control.h"

namespace horde {

namespace {
constexpr float kResetAfterX3Request = 0.1f;
}  // namespace

HORDE_DEFINE_COMPONENT(EndLevelManager)
void EndLevelManager::Describe(TypeBuilder<EndLevelManager>& b) {
  b.Field("MoneyReward", &EndLevelManager::MoneyReward)
      .Field("WinGamePanel", &EndLevelManager::WinGamePanel)
      .Field("RewardWinText", &EndLevelManager::RewardWinText)
      .Field("X3RewardText", &EndLevelManager::X3RewardText)
      .Field("LoseGamePanel", &EndLevelManager::LoseGamePanel)
      .Field("RewardLoseText", &EndLevelManager::RewardLoseText)
      .Field("ReviveButton", &EndLevelManager::ReviveButton)
      .Field("LevelCompleted", &EndLevelManager::LevelCompleted)
      .Op("ShowWinGamePanel", &EndLevelManager::ShowWinGamePanel)
      .Op("ShowLoseGamePanel", &EndLevelManager::ShowLoseGamePanel)
      .Op("NextLevel", &EndLevelManager::NextLevel)
      .Op("WatchAdClaimX3Reward", &EndLevelManager::WatchAdClaimX3Reward)
      .Op("WatchAdSuccess", &EndLevelManager::WatchAdSuccess)
      .Op("WatchAdFail", &EndLevelManager::WatchAdFail)
      .Op("ClaimReward", &EndLevelManager::ClaimReward)
      .Op("WatchAdForRevive", &EndLevelManager::WatchAdForRevive)
      .Op("SuccessRevive", &EndLevelManager::SuccessRevive)
      .Op("SetUpReward", &EndLevelManager::SetUpReward)
      .Op("ResetScene", &EndLevelManager::ResetScene);
}

// Starts at 50 and grows by 30 a level up to 200: two levels won give 110, and from five on it
// stays at 200.
float EndLevelManager::WinReward(int levelsWon) {
  return std::clamp(30.0f * static_cast<float>(levelsWon) + 50.0f, 0.0f, 200.0f);
}

// Starts at 20 and grows by 10 a level: two levels won give 40, and from three on it stays at 50.
float EndLevelManager::LoseReward(int levelsWon) {
  return std::clamp(10.0f * static_cast<float>(levelsWon) + 20.0f, 0.0f, 50.0f);
}

// The level being played, whose difficulty scales its reward.
const GameControl* EndLevelManager::ShownLevel() {
  const LevelControl* control = LevelControl::Instance;
  const GameObject* level = control ? control->ActiveLevelObject.Get() : nullptr;
  return level ? level->GetComponent<GameControl>() : nullptr;
}

void EndLevelManager::SetUp(bool IsWin) {
  // Read before the level controller stores a win: the first win pays for level 0.
  const int won = SaveManager::Instance ? SaveManager::Instance->GetCurrentLevelFromSave() : 0;
  // Without a save manager the count is 0, so a win is worth 50 and a loss 20 before difficulty.
  MoneyReward = IsWin ? WinReward(won) : LoseReward(won);
  // The factor is applied after the cap, so a difficulty of 1.5 turns a capped win of 200 into
  // 300. Without a level the plain amount stands.
  if (const GameControl* level = ShownLevel()) MoneyReward *= level->Difficulty;
  if (IsWin)
    ShowWinGamePanel();
  else
    ShowLoseGamePanel();
}

void EndLevelManager::ShowWinGamePanel() {
  if (GameObject* panel = WinGamePanel.Get()) panel->SetActive(true);
  if (Label* text = RewardWinText.Get()) text->SetNumber(MoneyReward);
  if (Label* text = X3RewardText.Get()) text->SetNumber(MoneyReward * 3.0f);
}

void EndLevelManager::ShowLoseGamePanel() {
  if (GameObject* panel = LoseGamePanel.Get()) panel->SetActive(true);
  if (Label* text = RewardLoseText.Get()) text->SetNumber(MoneyReward);
  ShowReviveButtonIfOffered();
}

// Asked when the button is shown and again when it is tapped, because an advertisement can stop
// being available in between.
bool EndLevelManager::CanOfferRevive() {
  return AdControl::Instance && AdControl::Instance->CanShowRewardedAd();
}

void EndLevelManager::ShowReviveButtonIfOffered() {
  GameObject* button = ReviveButton.Get();
  if (!button) return;
  const bool offered = !LevelCompleted && CanOfferRevive();
  // Runs each frame while the lose panel is open, so the button is touched only when the answer
  // changes.
  if (button->activeSelf() != offered) button->SetActive(offered);
}

void EndLevelManager::OnUpdate() {
  const GameObject* panel = LoseGamePanel.Get();
  // Availability can change while the player looks at the panel, so the button appears or
  // disappears without the panel being reopened.
  if (panel && panel->activeSelf()) ShowReviveButtonIfOffered();
}

// The first caller gets true and shuts out later ones until TurnOffEndGameScene clears the flag,
// so a double tap on a button pays once.
bool EndLevelManager::BeginOnce() {
  if (LevelCompleted) return false;
  LevelCompleted = true;
  return true;
}

void EndLevelManager::NextLevel() {
  if (!BeginOnce()) return;
  // Paid before the reset, while this level's MoneyReward is still at hand.
  ClaimReward(1);
  ResetScene();
}

void EndLevelManager::WatchAdClaimX3Reward() {
  if (!BeginOnce()) return;
  // The outcomes are bound by operation name, so these strings must match the names registered in
  // Describe.
  if (AdControl::Instance)
    AdControl::Instance->ShowRewardedAd("claim_x3_reward", AdControl::AdControlDelegate::Of(*this, "WatchAdSuccess"),
                                        AdControl::AdControlDelegate::Of(*this, "WatchAdFail"));
  // Whatever the advertisement does, the scene moves on; its actions credit the reward before.
  Invoke("ResetScene", kResetAfterX3Request);
}

void EndLevelManager::WatchAdSuccess() {
  ClaimReward(3);
}

void EndLevelManager::WatchAdFail() {
  ClaimReward(1);
}

void EndLevelManager::ClaimReward(int Multiplier) {
  // The money and the end of the stored win's debt are one commit.
  Settings::Batch batch;
  // MoneyReward itself stays unchanged: a reward of 110 claimed with multiplier 3 adds 330.
  if (CurrencyManager::Instance) CurrencyManager::Instance->AddMoney(MoneyReward * static_cast<float>(Multiplier));
  // The debt is cleared in full whatever the multiplier, and nothing is written when none is owed.
  if (SaveManager::Instance && SaveManager::Instance->GetLevelRewardOwed() != 0.0f)
    SaveManager::Instance->SaveLevelRewardOwed(0.0f);
}

void EndLevelManager::WatchAdForRevive() {
  // With no rewarded ad to show, a tap must not use up this showing: the claim stays open.
  if (!CanOfferRevive()) return;
  if (!BeginOnce()) return;
  // LevelCompleted is already set here, so the next update hides the revive button while the
  // request is pending. If the advertisement fails, the plain reward is credited instead.
  if (AdControl::Instance)
    AdControl::Instance->ShowRewardedAd("watch_ad_for_revive", AdControl::AdControlDelegate::Of(*this, "SuccessRevive"),
                                        AdControl::AdControlDelegate::Of(*this, "WatchAdFail"));
}

void EndLevelManager::SuccessRevive() {
  // The panels close and the claim reopens before the player revives, so a new death starts from a
  // clean state.
  TurnOffEndGameScene();
  if (CharacterControl::Instance) CharacterControl::Instance->Revive();
}

void EndLevelManager::TurnOffEndGameScene() {
  if (GameObject* panel = WinGamePanel.Get()) panel->SetActive(false);
  if (GameObject* panel = LoseGamePanel.Get()) panel->SetActive(false);
  // Left set, the flag would make BeginOnce refuse the buttons of the next ending and would keep
  // the revive button hidden.
  LevelCompleted = false;
}

void EndLevelManager::ResetScene() {
  if (LevelControl::Instance) LevelControl::Instance->ResetScene();
}

}  // namespace horde
