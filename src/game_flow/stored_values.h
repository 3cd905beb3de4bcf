#pragma once
// The range and type of every stored value, and the check that holds a stored save to them. A save
// can come back wrong (an old or edited file, a value written by hand): a negative level index, a
// gun past the last one, money stored as text or as 1e300, a counter at the integer limit. Each
// such value is logged with its key and value and replaced by its default or clamped into range,
// after the file has been copied aside once, so the player's original is never lost.
#include <string_view>

namespace horde {

class SettingsStore;

namespace stored {

// The largest balance. Every whole number up to 2^24 is exact in a 32-bit float, so each payment
// step (a whole amount) comes off the balance exactly; the cap keeps well inside that.
inline constexpr float kMoneyCap = 10'000'000.0f;
// Levels won, level starts, tries and loops: far beyond any player, and +1 never overflows.
inline constexpr int kCountCap = 1'000'000;
// Gun and part levels: indices into the scene's lists, checked against them where they are used.
inline constexpr int kIndexCap = 1000;

enum class Type { Int, Float };

struct Rule {
  Type type = Type::Int;
  double min = 0;
  double max = 0;
  double fallback = 0;  // what a value that is no number at all becomes
};

// The rule for a key of the game's key table (gun-scoped keys included), or false for a key that is
// not the game's.
bool RuleFor(std::string_view key, Rule& rule);

// Checks every row of `store` against the rules and repairs what is wrong (one commit). Before the
// first repair of a file it copies the file aside (SettingsStore::KeepOriginal); when that copy
// cannot be made nothing is written. Answers the number of values repaired.
int CheckStoredValues(SettingsStore& store);

// Stores a repaired int found wrong where it is used (a gun index past the scene's guns): logs it,
// keeps the original file as above, then writes.
void RepairInt(std::string_view key, int found, int repaired, std::string_view why);

}  // namespace stored
}  // namespace horde
