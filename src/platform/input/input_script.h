#pragma once
// The text form of input, one event a line, used by --record, --replay and tests:
//   FRAME down X Y     the pointer goes down at (X, Y)
//   FRAME move X Y     the pointer moves to (X, Y)
//   FRAME up           the pointer goes up
//   FRAME key NAME     NAME is held during FRAME (a key held for three frames has three lines)
//   FRAME scroll X Y   the wheel turns by (X, Y)
// FRAME counts sampled frames from 0; lines are in frame order; pixels have the origin at the
// bottom left, y up. Blank lines and lines starting with '#' are ignored.
#include <cstdio>
#include <memory>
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

// No line of a script is longer than this (a written line is under kScriptLineMax); a longer one is
// refused rather than read on without end (a replay of /dev/zero has a single endless line).
inline constexpr size_t kScriptLineLimit = 256;

// Parses a whole script. On the first bad line answers false with `error` naming the line and
// what was expected, and leaves `out` untouched.
bool ParseInputScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error);

// Checks one line after another, keeping what the order of frames needs.
class ScriptLineParser {
 public:
  // Answers false with `error` ("line N: ...") on a bad line; `isEvent` is false for a blank line or
  // a comment.
  bool Parse(std::string_view line, ScriptEvent& event, bool& isEvent, std::string& error);
  int line() const { return lineNo_; }

 private:
  long long lastFrame_ = -1;
  int lastFrameLine_ = 0;
  int lineNo_ = 0;
};

// Reads a script from a stream a line at a time, so a replay of any length plays in constant memory.
class ScriptReader {
 public:
  // Takes the stream and closes it.
  explicit ScriptReader(std::FILE* in);
  ~ScriptReader();
  ScriptReader(const ScriptReader&) = delete;
  ScriptReader& operator=(const ScriptReader&) = delete;

  // The next event; false at the end of the script, or on a bad line or a read error (error() then
  // says which and why).
  bool Next(ScriptEvent& event);
  const std::string& error() const { return error_; }

 private:
  bool ReadLine(std::string& line);

  std::FILE* in_;
  ScriptLineParser parser_;
  std::string error_;
  std::string line_;
};

// Opens a replay file. A regular file is read through once first, so a bad line anywhere is
// reported before anything plays, then read again as it plays; a pipe or a device is checked as it
// plays. Null with `error` for a folder, a file that cannot be opened, or a bad line.
std::unique_ptr<ScriptReader> OpenScriptFile(const std::string& path, std::string& error);

// Writes one event as a line (with its newline) into `buffer`; answers the length. Numbers are
// written so they read back exactly. `buffer` must hold at least kScriptLineMax characters.
inline constexpr int kScriptLineMax = 96;
int FormatScriptLine(const ScriptEvent& event, char* buffer);

}  // namespace horde
