#include "game_flow/level_mood.h"

#include <algorithm>
#include <vector>

namespace horde {

namespace {
// Enabled moods, oldest first: hiding the shown level hands back to whatever is still shown.
std::vector<LevelMood*>& Shown() {
  static std::vector<LevelMood*> shown;
  return shown;
}
}  // namespace

HORDE_DEFINE_COMPONENT(LevelMood)
void LevelMood::Describe(TypeBuilder<LevelMood>& b) {
  b.Field("Mood", &LevelMood::Mood);
}

LevelMood* LevelMood::Current() {
  return Shown().empty() ? nullptr : Shown().back();
}

void LevelMood::OnEnable() {
  auto& shown = Shown();
  shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
  shown.push_back(this);
}

void LevelMood::OnDisable() {
  auto& shown = Shown();
  shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
}

}  // namespace horde
