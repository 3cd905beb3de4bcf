#include "platform/data/json_text.h"

#include <cstdio>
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

bool ParseJson(std::string_view text, Json& out, std::string& where, std::string& message) {
  try {
    out = Json::parse(text.begin(), text.end());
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
