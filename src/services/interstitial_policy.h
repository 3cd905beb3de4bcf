#pragma once
// How often an interstitial may follow a level: never when the player turned them off, never in
// the first levels of a new player, and at most one every few minutes of real time. The numbers
// are stored settings; absent or non-positive values read as the defaults below.
namespace horde::interstitial_policy {

inline constexpr int kDefaultGapSeconds = 180;  // at most one every three minutes
inline constexpr int kDefaultFirstLevel = 4;    // none after the first three levels

struct Rules {
  bool off = false;
  int gapSeconds = kDefaultGapSeconds;
  int firstLevel = kDefaultFirstLevel;
};

// The player's rules from the stored settings.
Rules Read();

// Whether one may follow the end of level `levelNumber` (counted from 1) at `now` seconds of real
// time, the last one having been shown at `lastShownAt` (negative: none yet in this run).
bool Allows(const Rules& rules, int levelNumber, double now, double lastShownAt);

// The same for the game after level `levelNumber`: the stored rules, the run's real time and the
// last interstitial this run showed (kept across scene loads). NoteShown records one.
bool AllowsNow(int levelNumber);
void NoteShown();
// Forgets the last one shown (tests; a fresh run of the application).
void Reset();

}  // namespace horde::interstitial_policy
