#pragma once
// Hold-to-pay, shared by the part rows and the evolution panel: while a button is held, money flows
// from the balance into a price, once per frame, at a speed that grows geometrically in real time
// (the upgrade screen pauses the game). A step pays a whole amount, never more than the price left;
// when the balance is smaller than the step it pays the whole balance and the speed does not grow.
#include <string>

namespace horde {

// Amount per step at the start of a hold (rounded down, so the first steps pay nothing), and its
// growth per second of holding.
inline constexpr float kHoldStartSpeed = 0.5f;
inline constexpr float kHoldSpeedGrowth = 1.5f;
// The paid share shown never reaches 1 before the purchase completes.
inline constexpr float kShownFractionMax = 0.99f;

// One step against CurrencyManager::Instance; true when the price has just been paid in full
// (priceLeft is then exactly 0).
bool PayStep(float& priceLeft, float& speed);

// The paid share of a price, clamped for display to [0, kShownFractionMax]; 0 for a price of 0.
float PaidFraction(float priceMax, float priceLeft);

// "<percent>%" of a shown fraction, written into `out` (no allocation once it has grown).
void FormatPercent(float fraction, std::string& out);

}  // namespace horde
