#include "game_flow/level_control.h"

#include <algorithm>
#include <string>

#include "economy/weapon_upgrade_ui.h"
#include "game_flow/game_control.h"
#include "game_flow/level_flow_checks.h"
#include "game_flow/save_manager.h"
#include "game_flow/stored_keys.h"
#include "game_flow/stored_values.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/storage/settings.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui.h"
#include "screens/end_level_manager.h"
#include "screens/game_ui_control.h"
#include "screens/instruction_control.h"
#include "services/ad_control.h"
#include "services/integration.h"
#include "services/interstitial_policy.h"
#include "services/run_stats.h"

namespace horde {

LevelControl* LevelControl::Instance = nullptr;

HORDE_DEFINE_COMPONENT(LevelControl)
void LevelControl::CheckFields(FieldCheck& check) const {
  if (LevelList.empty()) check.Fail("LevelList", "is empty: the game has no level to play");
  for (size_t i = 0; i < LevelList.size(); ++i)
    if (!LevelList[i]) check.Fail("LevelList", i, "is null; every entry names a level object");
  CheckLevelList(*this, check);
}

void LevelControl::Describe(TypeBuilder<LevelControl>& b) {
  b.Field("IsTesting", &LevelControl::IsTesting)
      .Field("TestingLevel", &LevelControl::TestingLevel)
      .Field("ActiveLevelObject", &LevelControl::ActiveLevelObject)
      .Field("LevelStarted", &LevelControl::LevelStarted)
      .Field("LevelList", &LevelControl::LevelList)
      .Field("CurrentLevel", &LevelControl::CurrentLevel)
      .Field("ActiveLevel", &LevelControl::ActiveLevel)
      .Field("LevelCompleted", &LevelControl::LevelCompleted)
      .Field("IsWinning", &LevelControl::IsWinning)
      .Field("IsLoadingScene", &LevelControl::IsLoadingScene)
      .Op("WinGame", &LevelControl::WinGame)
      .Op("LoseGame", &LevelControl::LoseGame)
      .Op("ResetScene", &LevelControl::ResetScene);
}

void LevelControl::OnCreate() {
  Time::SetTargetFrameRate(60);
  Instance = this;
  SetPhysics();
  // The tweens' system is made with the level, not by the first tween in play.
  scene().System<TweenSystem>();
}

void LevelControl::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void LevelControl::SetPhysics() {
  static constexpr int kPairs[][2] = {{10, 10}, {15, 15}, {15, 9}, {15, 10}, {15, 22}, {15, 23}};
  for (const auto& p : kPairs) Physics::IgnoreLayerCollision(p[0], p[1], true);
}

void LevelControl::OnStart() {
  SetLevel();
}

void LevelControl::SetLevel() {
  if (SaveManager::Instance) {
    CurrentLevel = SaveManager::Instance->GetCurrentLevelFromSave();
    ActiveLevel = SaveManager::Instance->GetActiveLevelFromSave();
  }
  // A stored index beyond the list plays the third level; the store changes only after a win.
  if (ActiveLevel >= static_cast<int>(LevelList.size())) ActiveLevel = 2;
  for (auto& level : LevelList)
    if (level) level->SetActive(false);
  if (TestingLevel) TestingLevel->SetActive(false);

  GameObject* chosen = nullptr;
  if (IsTesting)
    chosen = TestingLevel.Get();
  else if (ActiveLevel >= 0 && ActiveLevel < static_cast<int>(LevelList.size()))
    chosen = LevelList[ActiveLevel].Get();
  ActiveLevelObject = Handle<GameObject>(chosen);
  if (!chosen) {
    Log::Error("LevelControl: no level to play (the level list holds " + std::to_string(LevelList.size()) + " levels)");
    return;
  }
  chosen->SetActive(true);
  RunStats::LevelOpened(ActiveLevel, CurrentLevel + 1, chosen->name);  // the number the player is shown
  if (auto* gc = chosen->GetComponent<GameControl>()) gc->SetUpLevel();
  Navigation::Scan();
}

void LevelControl::OnUpdate() {
  if (Input::GetDevKeyDown("W")) WinGame();
  if (Input::GetDevKeyDown("L")) LoseGame();
  // A press on a button (the upgrade button, a row's FREE, the settings) is that button's, not the
  // start: the level would otherwise run on behind the upgrade screen and set off by itself once
  // the screen closes, with no TAP TO START ever shown.
  if (Input::GetPointerDown() && !UI::IsPointerOverUI()) StartGame();
}

void LevelControl::StartGame() {
  if (LevelStarted) return;
  LevelStarted = true;
  RunStats::LevelStarted();
  if (ActiveLevelObject)
    if (auto* gc = ActiveLevelObject->GetComponent<GameControl>()) gc->StartGame();
  if (InstructionControl::Instance) InstructionControl::Instance->TurnOffStartPanel();
  if (Integration::Instance) Integration::Instance->TrackGameStart();
  // Coins carried over from earlier levels may already pay for a part: the badge and the upgrade
  // hint must show now, not when the first coin of this level lands.
  if (WeaponUpgradeUI::Instance) WeaponUpgradeUI::Instance->ShowInstructionAfterCollectMoney();
}

void LevelControl::WinGame() {
  if (LevelCompleted) return;
  LevelCompleted = true;
  RunStats::LevelEnded(true);
  // The end screen reads the stored progress for its reward before SaveGame advances it.
  if (GameUIControl::Instance) GameUIControl::Instance->ShowEndGamePanel(true);
  IsWinning = true;
  SaveGame();
}

void LevelControl::SaveGame() {
  // The win and the reward it earns are one commit; the end screen turns the reward into money
  // when the player claims it (EndLevelManager::ClaimReward).
  Settings::Batch batch;
  // The reward the end screen has just worked out and shows (WinGame sets it up first).
  float reward = 0.0f;
  if (GameUIControl::Instance)
    if (GameObject* panel = GameUIControl::Instance->EndGamePanel.Get())
      if (const auto* screen = panel->GetComponent<EndLevelManager>()) reward = screen->MoneyReward;
  if (SaveManager::Instance) SaveManager::Instance->SaveLevelRewardOwed(reward);
  // Counters stop at the cap the check at load holds them to, so they never wrap.
  CurrentLevel = std::min(CurrentLevel + 1, stored::kCountCap);
  ActiveLevel += 1;
  if (ActiveLevel >= static_cast<int>(LevelList.size())) {
    ActiveLevel = 2;
    Settings::SetInt(keys::kLoopTime, std::min(Settings::GetInt(keys::kLoopTime) + 1, stored::kCountCap));
    Log::Info("Reset Level + " + std::to_string(ActiveLevel));
  }
  if (SaveManager::Instance) SaveManager::Instance->SaveLevel(CurrentLevel, ActiveLevel);
}

void LevelControl::LoseGame() {
  if (LevelCompleted) return;
  LevelCompleted = true;
  RunStats::LevelEnded(false);
  if (GameUIControl::Instance) GameUIControl::Instance->ShowEndGamePanel(false);
  IsWinning = false;
}

void LevelControl::ResetScene() {
  if (IsLoadingScene) return;
  IsLoadingScene = true;
  if (Integration::Instance) Integration::Instance->TrackGameEnd(IsWinning);
  // The player's cap on interstitials: off, none in the first levels, one every few minutes. A
  // win has already counted this level in CurrentLevel.
  const int endedLevel = CurrentLevel + (IsWinning ? 0 : 1);
  if (AdControl::Instance && interstitial_policy::AllowsNow(endedLevel)) AdControl::Instance->ShowInterstialAd();
  StartRoutine(WaitBeforeLoadScene());
}

Routine LevelControl::WaitBeforeLoadScene() {
  // The next scene is built in short steps while the end screen waits; nothing of it runs or shows
  // until the load below starts it. (Built earlier, as the end screen shows, it would have gone cold
  // in the caches by the load and make its start slower.)
  if (Engine* e = Engine::Current()) e->PrebuildScene(0);
  co_await WaitRealSeconds{0.2f};
  // The scene is built at the end of one frame and started at the end of the next: a level change
  // costs two short frames instead of one long one.
  if (Engine* e = Engine::Current()) e->LoadSceneOverTwoFrames(0);
}

}  // namespace horde
