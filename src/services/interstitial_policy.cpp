/*
 * Decides whether an interstitial may follow a level by combining the stored settings with the
 * real time of the last one shown. AllowsNow gathers both and hands them to Allows, which keeps no
 * state of its own. NoteShown must follow each showing, or the gap has nothing to count from.
 */
#include "services/interstitial_policy.h"

#include "game_flow/stored_keys.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/storage/settings.h"

namespace horde::interstitial_policy {

namespace {
double lastShownAt = -1.0;  // real time of the last one in this run; survives scene loads

void RegisterReset() {
  // The static local adds Reset to the engine's list once, however often this runs.
  static const bool registered = (Engine::AddStaticReset(&Reset), true);
  (void)registered;
}
}  // namespace

Rules Read() {
  Rules rules;
  rules.off = Settings::GetInt(keys::kInterstitialsOff) != 0;
  if (const int gap = Settings::GetInt(keys::kInterstitialGapSeconds); gap > 0) rules.gapSeconds = gap;
  if (const int first = Settings::GetInt(keys::kInterstitialFirstLevel); first > 0) rules.firstLevel = first;
  return rules;
}

bool Allows(const Rules& rules, int levelNumber, double now, double lastShown) {
  if (rules.off || levelNumber < rules.firstLevel) return false;
  return lastShown < 0.0 || now - lastShown >= static_cast<double>(rules.gapSeconds);
}

bool AllowsNow(int levelNumber) {
  RegisterReset();
  return Allows(Read(), levelNumber, Time::unscaledTime(), lastShownAt);
}

void NoteShown() {
  RegisterReset();
  lastShownAt = Time::unscaledTime();
}

void Reset() {
  lastShownAt = -1.0;
}

}  // namespace horde::interstitial_policy
