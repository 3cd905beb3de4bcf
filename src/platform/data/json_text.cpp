#include "platform/data/json_text.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include <fstream>
#include <sstream>

namespace horde::data {

namespace {
// nlohmann words a parse error as "[json.exception.parse_error.101] parse error at line 3, column 7:
// syntax error while parsing ..."; keep the position apart from the explanation.
void SplitParseMessage(const std::string& what, std::string& where, std::string& message) {
  std::string text = what;
  if (const size_t close = text.find("] "); text.rfind("[json.exception", 0) == 0 && close != std::string::npos)
    text = text.substr(close + 2);
  const std::string lead = "parse error at ";
  if (text.rfind(lead, 0) == 0) {
    const size_t colon = text.find(": ", lead.size());
    if (colon != std::string::npos) {
      where = text.substr(lead.size(), colon - lead.size());
      message = "malformed JSON: " + text.substr(colon + 2);
      return;
    }
  }
  message = "malformed JSON: " + text;
}
}  // namespace

// The parser keeps only one of two equal keys in an object, so a designer's typo that repeats a
// field would silently drop a value; the parse callback catches the repeat and where it is.
class DuplicateKeyFinder {
 public:
  bool operator()(int /*depth*/, nlohmann::detail::parse_event_t event, Json& parsed) {
    using E = nlohmann::detail::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        frames_.push_back({event == E::array_start, 0, {}, {}});
        break;
      case E::key: {
        Frame& f = frames_.back();
        f.key = parsed.get<std::string>();
        if (!found_ && std::find(f.keys.begin(), f.keys.end(), f.key) != f.keys.end()) {
          found_ = true;
          duplicate_ = f.key;
          pointer_ = Pointer();
        }
        f.keys.push_back(f.key);
        break;
      }
      case E::object_end:
      case E::array_end:
        frames_.pop_back();
        ChildDone();
        break;
      case E::value:
        ChildDone();
        break;
    }
    return true;
  }
  bool Found() const { return found_; }
  const std::string& Duplicate() const { return duplicate_; }
  const std::string& Where() const { return pointer_; }

 private:
  struct Frame {
    bool array;
    size_t index;
    std::vector<std::string> keys;
    std::string key;
  };
  void ChildDone() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  // The pointer of the object holding the repeated key, then the key itself.
  std::string Pointer() const {
    std::string p;
    for (const Frame& f : frames_) {
      if (&f == &frames_.back()) break;
      if (f.array)
        AppendIndex(p, f.index);
      else
        AppendKey(p, f.key);
    }
    AppendKey(p, frames_.back().key);
    return p;
  }
  std::vector<Frame> frames_;
  bool found_ = false;
  std::string duplicate_;
  std::string pointer_;
};

bool ParseJson(std::string_view text, Json& out, std::string& where, std::string& message) {
  try {
    DuplicateKeyFinder finder;
    out = Json::parse(text.begin(), text.end(), std::ref(finder));
    if (finder.Found()) {
      where = finder.Where();
      message = "the key \"" + finder.Duplicate() + "\" is written twice in one object (only one would be kept)";
      out = Json();
      return false;
    }
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    SplitParseMessage(e.what(), where, message);
  } catch (const std::exception& e) {
    SplitParseMessage(e.what(), where, message);
  }
  out = Json();
  return false;
}

bool ReadTextFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return !in.bad();
}

std::string DescribeValue(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      if (s.size() > 48) s = s.substr(0, 44) + "...\"";
      return "the string " + s;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return v.dump();
    case Json::value_t::array:
      return "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " item" : " items");
    case Json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

void AppendKey(std::string& pointer, std::string_view key) {
  pointer += '/';
  for (char c : key) {
    if (c == '~')
      pointer += "~0";
    else if (c == '/')
      pointer += "~1";
    else
      pointer += c;
  }
}

void AppendIndex(std::string& pointer, size_t index) {
  char buf[24];
  const int n = std::snprintf(buf, sizeof buf, "/%zu", index);
  pointer.append(buf, static_cast<size_t>(n));
}

}  // namespace horde::data
