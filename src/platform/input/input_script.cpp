/*
 * Converts input events to and from their text lines. ScriptLineParser holds the grammar and the
 * frame order check, and both ways of reading use it: ParseInputScript for text in memory and
 * ScriptReader for a stream. OpenScriptFile prepares a reader for a path, and FormatScriptLine
 * writes the lines that the parser accepts. Reading stops at the first bad line, with an error
 * that names it.
 */
#include "platform/input/input_script.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/input/key_names.h"

namespace horde {

namespace {

// Splits a line into words separated by spaces or tabs.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  // Gives the next word as a view into the line, without copying, so the line must outlive the
  // word. "12  key W" gives "12", "key" and "W", then false.
  bool Next(std::string_view& word) {
    const size_t start = rest_.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    rest_.remove_prefix(start);
    const size_t end = rest_.find_first_of(" \t");
    word = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
    return true;
  }

 private:
  std::string_view rest_;
};

std::string Quote(std::string_view w) {
  return "'" + std::string(w) + "'";
}

bool ParseFloat(std::string_view word, float& out) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  // The whole word must be used up: "1.5x" parses as 1.5 but stops before the x, so it is refused.
  return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace

bool ScriptLineParser::Parse(std::string_view line, ScriptEvent& e, bool& isEvent, std::string& error) {
  ++lineNo_;
  isEvent = false;
  // A file with CRLF line ends would otherwise turn the last word into something like "W\r", which
  // is no key.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string at = "line " + std::to_string(lineNo_) + ": ";
  if (line.size() > kScriptLineLimit) {
    error = at + "longer than " + std::to_string(kScriptLineLimit) + " characters; is this an input recording?";
    return false;
  }

  Words words(line);
  std::string_view word;
  if (!words.Next(word) || word[0] == '#') return true;

  // Callers may pass the same event again, so values left from an earlier line are cleared first.
  e = ScriptEvent{};
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), e.frame);
  if (ec != std::errc() || end != word.data() + word.size()) {
    error = at + "expected a frame number first, got " + Quote(word);
    return false;
  }
  if (e.frame < 0) {
    error = at + "frame " + std::string(word) + " is negative";
    return false;
  }
  // Equal frame numbers pass, since one frame can have several events. After frame 7, another 7 is
  // accepted and 6 is refused. lastFrame_ starts at -1, so a script can begin at any frame from 0.
  if (e.frame < lastFrame_) {
    error = at + "frame " + std::to_string(e.frame) + " comes before frame " + std::to_string(lastFrame_) +
            " of line " + std::to_string(lastFrameLine_) + "; lines must be in frame order";
    return false;
  }
  std::string_view name;
  if (!words.Next(name)) {
    error = at + "frame " + std::to_string(e.frame) + " has no event (expected down, move, up, key or scroll)";
    return false;
  }
  if (name == "down" || name == "move" || name == "scroll") {
    e.kind = name == "down"   ? ScriptEvent::Kind::Down
             : name == "move" ? ScriptEvent::Kind::Move
                              : ScriptEvent::Kind::Scroll;
    for (float* v : {&e.value.x, &e.value.y}) {
      std::string_view number;
      if (!words.Next(number)) {
        error = at + Quote(name) + " needs two numbers, X and Y";
        return false;
      }
      if (!ParseFloat(number, *v)) {
        error = at + Quote(number) + " is not a number";
        return false;
      }
      // from_chars also accepts "inf" and "nan", which are no use as positions or wheel turns.
      if (!std::isfinite(*v)) {
        error = at + Quote(number) + " is not a finite number";
        return false;
      }
    }
  } else if (name == "up") {
    e.kind = ScriptEvent::Kind::Up;
  } else if (name == "key") {
    e.kind = ScriptEvent::Kind::Key;
    std::string_view keyName;
    if (!words.Next(keyName)) {
      error = at + "'key' needs a key name";
      return false;
    }
    e.key = KeyIndex(keyName);
    if (e.key < 0) {
      error = at + "unknown key " + Quote(keyName);
      return false;
    }
  } else {
    error = at + "unknown event " + Quote(name) + " (expected down, move, up, key or scroll)";
    return false;
  }
  std::string_view extra;
  if (words.Next(extra)) {
    error = at + "unexpected " + Quote(extra) + " after the " + std::string(name) + " event";
    return false;
  }
  // Updated only once the whole line has been accepted, so comments and blank lines leave the
  // order check as it was.
  lastFrame_ = e.frame;
  lastFrameLine_ = lineNo_;
  isEvent = true;
  return true;
}

bool ParseInputScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error) {
  // Events are gathered here first, so a bad line halfway through adds nothing to the caller's
  // list.
  std::vector<ScriptEvent> events;
  ScriptLineParser parser;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ScriptEvent e;
    bool isEvent = false;
    if (!parser.Parse(line, e, isEvent, error)) return false;
    if (isEvent) events.push_back(e);
  }
  out.insert(out.end(), events.begin(), events.end());
  return true;
}

ScriptReader::ScriptReader(std::FILE* in) : in_(in) {
  line_.reserve(kScriptLineLimit + 2);
}

ScriptReader::~ScriptReader() {
  if (in_) std::fclose(in_);
}

// One line without its newline; a line past the limit is cut there (the parser refuses it). The cut
// keeps two characters past the limit, so a line still reads as too long after the parser drops a
// carriage return at its end.
bool ScriptReader::ReadLine(std::string& line) {
  constexpr size_t kKept = kScriptLineLimit + 2;
  line.clear();
  int c = 0;
  while ((c = std::getc(in_)) != EOF) {
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
    // The rest of the long line stays unread. That does no harm, because the parser's error makes
    // Next stop for good.
    if (line.size() >= kKept) return true;
  }
  // A last line without a newline still counts; false means the stream ended with nothing read.
  return !line.empty();
}

bool ScriptReader::Next(ScriptEvent& event) {
  // An error is final: later calls return false without touching the stream.
  if (!error_.empty() || !in_) return false;
  while (ReadLine(line_)) {
    bool isEvent = false;
    if (!parser_.Parse(line_, event, isEvent, error_)) return false;
    if (isEvent) return true;
  }
  // ReadLine ends the same way at the end of the script and on a failed read; ferror tells them
  // apart. The parser has counted only the finished lines, hence the + 1.
  if (std::ferror(in_)) error_ = "line " + std::to_string(parser_.line() + 1) + ": " + std::strerror(errno);
  return false;
}

std::unique_ptr<ScriptReader> OpenScriptFile(const std::string& path, std::string& error) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    error = std::string("cannot read the file: ") + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  // Opening a folder for reading can succeed on POSIX systems, so the type is checked on the open
  // stream.
  if (::fstat(::fileno(in), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(in);
    error = "is a folder, not an input recording";
    return nullptr;
  }
  // Only a regular file can be read twice; checking a pipe first would use up its events.
  if (S_ISREG(st.st_mode)) {
    // The checking reader owns this stream and closes it when the block ends, also on the early
    // returns, so playing needs a stream of its own.
    ScriptReader check(in);
    ScriptEvent e;
    while (check.Next(e)) {
    }
    if (!check.error().empty()) {
      error = check.error();
      return nullptr;
    }
    in = std::fopen(path.c_str(), "rb");
    if (!in) {
      error = std::string("cannot read the file: ") + std::strerror(errno);
      return nullptr;
    }
  }
  return std::make_unique<ScriptReader>(in);
}

int FormatScriptLine(const ScriptEvent& event, char* buffer) {
  char* p = buffer;
  // Keeps one character free for the newline. The longest line fits easily: a 19-digit frame, "
  // scroll", two numbers of up to 16 characters with their spaces and the newline make 59 of 96.
  char* const limit = buffer + kScriptLineMax - 1;
  p = std::to_chars(p, limit, event.frame).ptr;
  const auto word = [&](std::string_view w) {
    *p++ = ' ';
    std::memcpy(p, w.data(), w.size());
    p += w.size();
  };
  const auto number = [&](float v) {
    *p++ = ' ';
    p = std::to_chars(p, limit, v).ptr;  // shortest text that reads back to the same float
  };
  switch (event.kind) {
    case ScriptEvent::Kind::Down:
      word("down");
      break;
    case ScriptEvent::Kind::Move:
      word("move");
      break;
    case ScriptEvent::Kind::Scroll:
      word("scroll");
      break;
    case ScriptEvent::Kind::Up:
      word("up");
      break;
    case ScriptEvent::Kind::Key:
      word("key");
      word(KeyName(event.key));
      break;
  }
  if (event.kind == ScriptEvent::Kind::Down || event.kind == ScriptEvent::Kind::Move ||
      event.kind == ScriptEvent::Kind::Scroll) {
    number(event.value.x);
    number(event.value.y);
  }
  *p++ = '\n';
  // No terminating zero is written, so callers must go by the returned length.
  return static_cast<int>(p - buffer);
}

}  // namespace horde
