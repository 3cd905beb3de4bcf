#include "platform/input/input_script.h"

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
  return ec == std::errc() && end == word.data() + word.size();
}

}  // namespace

bool ParseInputScript(std::string_view text, std::vector<ScriptEvent>& out, std::string& error) {
  std::vector<ScriptEvent> events;
  long long lastFrame = -1;
  int lastFrameLine = 0;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string at = "line " + std::to_string(lineNo) + ": ";

    Words words(line);
    std::string_view word;
    if (!words.Next(word) || word[0] == '#') continue;

    ScriptEvent e;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), e.frame);
    if (ec != std::errc() || end != word.data() + word.size()) {
      error = at + "expected a frame number first, got " + Quote(word);
      return false;
    }
    if (e.frame < 0) {
      error = at + "frame " + std::string(word) + " is negative";
      return false;
    }
    if (e.frame < lastFrame) {
      error = at + "frame " + std::to_string(e.frame) + " comes before frame " + std::to_string(lastFrame) +
              " of line " + std::to_string(lastFrameLine) + "; lines must be in frame order";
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
    lastFrame = e.frame;
    lastFrameLine = lineNo;
    events.push_back(e);
  }
  out.insert(out.end(), events.begin(), events.end());
  return true;
}

int FormatScriptLine(const ScriptEvent& event, char* buffer) {
  char* p = buffer;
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
  return static_cast<int>(p - buffer);
}

}  // namespace horde
