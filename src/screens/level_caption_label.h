#pragma once
// A label that names the level being played: its heading ("Level 2 · Back Yards") on the start
// panel and the end screens, or the level's own win line on the win screen. The number is the
// count of levels played so far, the name and the line come from the level's caption data.
#include <string>

#include "platform/core/component.h"

namespace horde {

class Label;

enum class CaptionPart { Heading = 0, WinLine = 1 };

class LevelCaptionLabel : public Component {
  HORDE_COMPONENT(LevelCaptionLabel, Component)
 public:
  Handle<Label> Target;
  CaptionPart Shows = CaptionPart::Heading;

  void OnEnable() override { Refresh(); }
  void OnUpdate() override { Refresh(); }

  // The heading of the level played now, "" when there is none; for tests and the other screens.
  static std::string Heading();

  // Gives the labels of captions under `root` (hidden ones too) room for any level's text, so a
  // screen first shown at a level's end writes its caption without taking heap memory.
  static void ReserveTexts(GameObject& root);

 private:
  void Refresh();
  // The heading written into `out` in place (no allocation within its room).
  static void WriteHeading(std::string& out);
  static constexpr size_t kTextRoom = 160;

  // The text is rebuilt only when the level or its number changes: no allocation per frame.
  const GameObject* shownLevel_ = nullptr;
  int shownNumber_ = -1;
};

}  // namespace horde

HORDE_ENUM(horde::CaptionPart, {{"Heading", 0}, {"WinLine", 1}})
