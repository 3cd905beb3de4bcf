#pragma once
// What a level is called and what the player reads when it is won: data on each level object, so
// a designer names a level and writes its win line without touching code.
#include <string>

#include "platform/core/component.h"

namespace horde {

class LevelCaption : public Component {
  HORDE_COMPONENT(LevelCaption, Component)
 public:
  std::string Title;    // "Back Yards"
  std::string WinLine;  // "The yards are quiet again"
};

}  // namespace horde
