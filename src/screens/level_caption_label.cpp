#include "screens/level_caption_label.h"

#include <charconv>
#include <vector>

#include "game_flow/level_caption.h"
#include "game_flow/level_control.h"
#include "platform/core/game_object.h"
#include "platform/ui/label.h"

namespace horde {

namespace {

// The number of the level being played, counting from 1. A win has already counted itself in the
// stored progress by the time the win screen reads it, so it is taken back out.
int PlayedNumber(const LevelControl& lc) {
  return lc.CurrentLevel + 1 - (lc.LevelCompleted && lc.IsWinning ? 1 : 0);
}

const LevelCaption* CaptionOf(const LevelControl& lc) {
  const GameObject* level = lc.ActiveLevelObject.Get();
  return level ? level->GetComponent<LevelCaption>() : nullptr;
}

}  // namespace

HORDE_DEFINE_COMPONENT(LevelCaptionLabel)
void LevelCaptionLabel::Describe(TypeBuilder<LevelCaptionLabel>& b) {
  b.Field("Target", &LevelCaptionLabel::Target).Field("Shows", &LevelCaptionLabel::Shows);
}

std::string LevelCaptionLabel::Heading() {
  std::string text;
  WriteHeading(text);
  return text;
}

void LevelCaptionLabel::WriteHeading(std::string& out) {
  out.clear();
  const LevelControl* lc = LevelControl::Instance;
  if (!lc || !lc->ActiveLevelObject) return;
  char digits[16];
  const auto number = std::to_chars(digits, digits + sizeof digits, PlayedNumber(*lc));
  out.append("Level ").append(digits, number.ptr);
  const LevelCaption* caption = CaptionOf(*lc);
  if (caption && !caption->Title.empty()) out.append(" \u00b7 ").append(caption->Title);
}

void LevelCaptionLabel::ReserveTexts(GameObject& root) {
  std::vector<LevelCaptionLabel*> captions;
  root.GetComponentsInChildren<LevelCaptionLabel>(captions, true);
  for (const LevelCaptionLabel* caption : captions)
    if (Label* label = caption->Target.Get()) label->text.reserve(kTextRoom);
}

void LevelCaptionLabel::Refresh() {
  const LevelControl* lc = LevelControl::Instance;
  Label* label = Target.Get();
  if (!lc || !label) return;
  const GameObject* level = lc->ActiveLevelObject.Get();
  const int number = PlayedNumber(*lc);
  if (level == shownLevel_ && number == shownNumber_) return;
  shownLevel_ = level;
  shownNumber_ = number;
  if (Shows == CaptionPart::Heading) {
    WriteHeading(label->text);
  } else {
    const LevelCaption* caption = CaptionOf(*lc);
    // A level without its own line keeps the one written on the screen.
    if (caption && !caption->WinLine.empty()) label->text = caption->WinLine;
  }
}

}  // namespace horde
