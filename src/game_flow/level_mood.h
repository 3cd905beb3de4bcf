#pragma once
// The feel of a level's sound, named in data on each level object ("dusk street", "night",
// "industrial"); the soundscape looks the name up among its moods for the music and the ambience.
// The most recently shown level's mood is the one heard.
#include <string>

#include "platform/core/component.h"

namespace horde {

class LevelMood : public Component {
  HORDE_COMPONENT(LevelMood, Component)
 public:
  std::string Mood;  // "night"

  // The mood of the level being shown; null while none is.
  static LevelMood* Current();
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace horde
