/*
 * Maps key names to small indices and back through one table, where a key's index is its position.
 * Bindings, key sets and scripts all rely on this numbering, though scripts store the names
 * themselves.
 */
#include "platform/input/key_names.h"

namespace horde {

namespace {

// "A" is 0, "0" is 26 and "F1" is 36; inserting a name shifts the index of those after it.
constexpr std::string_view kNames[] = {
    "A",         "B",  "C",    "D",    "E",     "F",     "G",    "H",   "I",   "J",      "K",     "L",     "M",
    "N",         "O",  "P",    "Q",    "R",     "S",     "T",    "U",   "V",   "W",      "X",     "Y",     "Z",
    "0",         "1",  "2",    "3",    "4",     "5",     "6",    "7",   "8",   "9",      "F1",    "F2",    "F3",
    "F4",        "F5", "F6",   "F7",   "F8",    "F9",    "F10",  "F11", "F12", "Escape", "Space", "Enter", "Tab",
    "Backspace", "Up", "Down", "Left", "Right", "Shift", "Ctrl", "Alt", "Back"};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);
static_assert(kNameCount <= kKeyCount);

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds only the ASCII letters, so the result does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

int KeyIndex(std::string_view name) {
  for (size_t i = 0; i < kNameCount; ++i) {
    if (SameIgnoringCase(kNames[i], name)) return static_cast<int>(i);
  }
  return -1;
}

std::string_view KeyName(int index) {
  // An index outside the table, such as the -1 from a failed KeyIndex, gives an empty name.
  return index >= 0 && index < static_cast<int>(kNameCount) ? kNames[static_cast<size_t>(index)] : std::string_view();
}

}  // namespace horde
