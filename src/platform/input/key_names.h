#pragma once
// The keys the game knows, by name ("W", "Escape", "F12", ...). Names are matched without regard
// to case; a set of held keys is a bitset indexed by key.
#include <bitset>
#include <string_view>

namespace horde {

inline constexpr int kKeyCount = 64;
using KeySet = std::bitset<kKeyCount>;

// -1 when the name is not a known key.
int KeyIndex(std::string_view name);
// The canonical spelling ("Escape"); empty for an index out of range.
std::string_view KeyName(int index);

}  // namespace horde
