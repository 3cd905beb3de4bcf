#pragma once
// An object's path in its scene ("Level 1/Stage 2/Ammo Boost", as GameObject::Path writes it)
// written onto a log line on the stack: lines logged in play take no heap memory.
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace horde {

inline void AppendPath(LogLine& line, const GameObject& g) {
  if (g.parent()) {
    AppendPath(line, *g.parent());
    line << '/';
  }
  line << g.name;
}

}  // namespace horde
