#pragma once
// Feedback: pooled effects, damage numbers, coins, sounds and vibration.
namespace horde {

void RegisterFeedbackTypes();

}  // namespace horde
