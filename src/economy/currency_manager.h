#pragma once
// The player's one money balance: shown in the money label and written to stored settings after
// every change, so a crash after any payment step loses nothing.
#include "platform/core/component.h"

namespace horde {

class Label;

class CurrencyManager : public Component {
  HORDE_COMPONENT(CurrencyManager, Component)
 public:
  // Published at creation; others use it from their first-active hook on.
  static CurrencyManager* Instance;

  float CurrentMoney = 0.0f;
  Handle<Label> MoneyText;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  void AddMoney(float M);
  // Does not check the balance: callers ask CheckIfHaveMoney first or spend exactly the balance.
  void SpendMoney(float M);
  bool CheckIfHaveMoney(float Price) const { return Price <= CurrentMoney; }
  float GetCurrentMoney() const { return CurrentMoney; }
  // Rounded half to even; a balance outside the int range gives the smallest int.
  int GetCurrentMoneyInInt() const;
  void SaveData();

 private:
  void LoadData();
  // The only place the balance is clamped at 0, after the save, so a spend below 0 is stored as is
  // once and the next change stores the clamped value.
  void SetMoneyText();
};

}  // namespace horde
