#pragma once
// The text form of input, one event a line, used by --record, --replay and tests:
//   FRAME down X Y     the pointer goes down at (X, Y)
//   FRAME move X Y     the pointer moves to (X, Y)
//   FRAME up           the pointer goes up
//   FRAME key NAME     NAME is held during FRAME (a key held for three frames has three lines)
//   FRAME scroll X Y   the wheel turns by (X, Y)
// FRAME counts sampled frames from 0; lines are in frame order; pixels have the origin at the
// bottom left, y up. Blank lines and lines starting with '#' are ignored.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace horde {

struct ScriptEvent {
  enum class Kind { Down, Move, Up, Key, Scroll };
  long long frame = 0;
  Kind kind = Kind::Move;
  Vec2 value{0.0f, 0.0f};  // position (down, move) or wheel turn (scroll)
  int key = -1;            // Key
};

// Parses a whole script. On the first bad line answers false with `error` naming the line and
// what was expected, and leaves `out` untouched.
bool ParseInputScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error);

// Writes one event as a line (with its newline) into `buffer`; answers the length. Numbers are
// written so they read back exactly. `buffer` must hold at least kScriptLineMax characters.
inline constexpr int kScriptLineMax = 96;
int FormatScriptLine(const ScriptEvent& event, char* buffer);

}  // namespace horde
