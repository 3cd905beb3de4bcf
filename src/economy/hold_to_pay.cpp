/*
 * Moves money from the balance into a price one step at a time, and turns the paid part into a
 * fraction and a percent text.
 */
#include "economy/hold_to_pay.h"

#include <algorithm>
#include <cmath>

#include "economy/currency_manager.h"
#include "platform/core/time.h"
#include "platform/ui/label.h"

namespace horde {

bool PayStep(float& priceLeft, float& speed) {
  CurrencyManager* money = CurrencyManager::Instance;
  if (!money) return false;
  // At speed 0.5 the step is 0, at 7.8 it is 7, and with only 3 left to pay it is 3.
  const float step = std::min(priceLeft, std::floor(speed));
  if (money->CheckIfHaveMoney(step)) {
    speed *= 1.0f + kHoldSpeedGrowth * Time::unscaledDeltaTime();
    priceLeft -= step;
    money->SpendMoney(step);
    if (priceLeft <= 0.0f) {
      priceLeft = 0.0f;
      return true;
    }
    return false;
  }
  // The balance is below the step here, hence below priceLeft, so the price cannot reach 0 on this
  // path.
  const float all = money->GetCurrentMoney();
  priceLeft -= all;
  money->SpendMoney(all);
  return false;
}

float PaidFraction(float priceMax, float priceLeft) {
  if (!(priceMax > 0.0f)) return 0.0f;
  const float f = (priceMax - priceLeft) / priceMax;
  return std::clamp(f, 0.0f, kShownFractionMax);
}

void FormatPercent(float fraction, std::string& out) {
  FormatNumber0(fraction * 100.0f, out);
  out.push_back('%');
}

}  // namespace horde
