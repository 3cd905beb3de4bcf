#include "economy/currency_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game_flow/level_control.h"
#include "game_flow/save_manager.h"
#include "game_flow/stored_values.h"
#include "platform/core/log.h"
#include "platform/storage/settings.h"
#include "platform/ui/label.h"
#include "services/run_stats.h"

namespace horde {

CurrencyManager* CurrencyManager::Instance = nullptr;

namespace {
// Money granted in testing mode so every upgrade can be tried at once.
constexpr float kTestingMoney = 1650.0f;
}  // namespace

HORDE_DEFINE_COMPONENT(CurrencyManager)
void CurrencyManager::Describe(TypeBuilder<CurrencyManager>& b) {
  b.Field("CurrentMoney", &CurrencyManager::CurrentMoney)
      .Field("MoneyText", &CurrencyManager::MoneyText)
      .Op("AddMoney", &CurrencyManager::AddMoney)
      .Op("SpendMoney", &CurrencyManager::SpendMoney)
      .Op("SaveData", &CurrencyManager::SaveData);
}

void CurrencyManager::OnCreate() {
  Instance = this;
}

void CurrencyManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CurrencyManager::OnStart() {
  LoadData();
  SetMoneyText();
}

void CurrencyManager::AddMoney(float M) {
  RunStats::CoinsEarned(M);
  // Capped where every whole payment step is still exact in a float.
  if (!std::isnan(M)) CurrentMoney = std::min(CurrentMoney + M, stored::kMoneyCap);
  SaveData();
  SetMoneyText();
}

void CurrencyManager::SpendMoney(float M) {
  RunStats::CoinsSpent(M);
  if (!std::isnan(M)) CurrentMoney = std::min(CurrentMoney - M, stored::kMoneyCap);
  SaveData();
  SetMoneyText();
}

int CurrencyManager::GetCurrentMoneyInInt() const {
  // nearbyint follows the default rounding mode, which rounds a half to the even neighbour.
  const double r = std::nearbyint(static_cast<double>(CurrentMoney));
  if (!(r >= static_cast<double>(INT_MIN) && r <= static_cast<double>(INT_MAX))) return INT_MIN;
  return static_cast<int>(r);
}

void CurrencyManager::SaveData() {
  if (SaveManager::Instance) SaveManager::Instance->SaveMoney(CurrentMoney);
}

void CurrencyManager::LoadData() {
  const bool testing = LevelControl::Instance && LevelControl::Instance->IsTesting;
  if (SaveManager* save = SaveManager::Instance) {
    CurrentMoney = save->GetMoneyFromSave();
    // A win stored by a game that ended before its reward was claimed: pay it now, once.
    const float owed = save->GetLevelRewardOwed();
    if (owed > 0.0f && !testing) {
      Log::Info("CurrencyManager: the unclaimed reward of the last win (" + std::to_string(static_cast<int>(owed)) +
                ") is added to the balance");
      Settings::Batch batch;
      CurrentMoney += owed;
      SaveData();
      save->SaveLevelRewardOwed(0.0f);
    }
  }
  if (testing) CurrentMoney = kTestingMoney;
  SetMoneyText();
}

void CurrencyManager::SetMoneyText() {
  if (!(CurrentMoney > 0.0f)) CurrentMoney = 0.0f;  // also catches NaN
  if (Label* label = MoneyText.Get()) FormatNumber0(CurrentMoney, label->text);
}

}  // namespace horde
