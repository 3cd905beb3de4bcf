#include "platform/data/json_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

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

// The lexer reads through this iterator; every copy shares one position, so the handler below
// always knows how far the text has been read (for the line and column of what it refuses).
class TrackedChars {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  TrackedChars(const char* p, const char** shared) : p_(p), shared_(shared) {}
  reference operator*() const { return *p_; }
  TrackedChars& operator++() {
    *shared_ = ++p_;
    return *this;
  }
  TrackedChars operator++(int) {
    TrackedChars old = *this;
    ++*this;
    return old;
  }
  bool operator==(const TrackedChars& o) const { return p_ == o.p_; }
  bool operator!=(const TrackedChars& o) const { return p_ != o.p_; }

 private:
  const char* p_;
  const char** shared_;
};

std::string LineColumn(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') ++line, lineStart = i + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Builds the document from parse events. The library's own builder keeps only one of two equal keys
// in an object, so a designer's typo that repeats a field would silently drop a value: keys are
// checked as they arrive (a scan of a small object, a hash set for a large one) and appended without
// the ordered map's linear search, so a file of any shape parses in linear time.
class DocumentBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  DocumentBuilder(std::string_view text, const char** read, Json& root) : text_(text), read_(read), root_(root) {}

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return Put(Json(v)); }
  bool string(string_t& v) { return Put(Json(std::move(v))); }
  bool binary(binary_t&) { return Fail("malformed JSON: binary values are not JSON text"); }
  bool start_object(size_t) { return Open(Json::object()); }
  bool start_array(size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(string_t& k) {
    Frame& f = frames_.back();
    auto& items = static_cast<Json::object_t::Container&>(f.value->get_ref<Json::object_t&>());
    bool repeated = false;
    if (f.keys) {
      repeated = !f.keys->insert(k).second;
    } else {
      for (const auto& item : items) repeated = repeated || item.first == k;
      if (!repeated && items.size() >= kScanLimit) {
        f.keys = std::make_unique<std::unordered_set<std::string>>();
        for (const auto& item : items) f.keys->insert(item.first);
        f.keys->insert(k);
      }
    }
    if (repeated) {
      where_ = PointerOfOpen();
      AppendKey(where_, k);
      message_ = "the key \"" + k + "\" is written twice in one object (only one would be kept)";
      failed_ = true;
      return false;
    }
    items.emplace_back(std::move(k), nullptr);
    return true;
  }

  bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    if (failed_) return false;
    failed_ = true;
    if (e.id == 406) {  // a number too large for a double; the place is where it starts
      where_ = LineColumn(text_, position >= token.size() ? position - token.size() : position);
      std::string token = e.what();
      const size_t q = token.find('\'');
      token = q == std::string::npos ? std::string() : token.substr(q + 1, token.size() - q - 2);
      message_ = "malformed JSON: the number " + token + " is too large (beyond the range of a double)";
    } else {
      SplitParseMessage(e.what(), where_, message_);
    }
    return false;
  }

  bool failed() const { return failed_; }
  const std::string& where() const { return where_; }
  const std::string& message() const { return message_; }

 private:
  static constexpr size_t kScanLimit = 16;
  struct Frame {
    Json* value;
    std::unique_ptr<std::unordered_set<std::string>> keys;
  };

  // Where the next value goes: the root, the end of the open array, or the last key's slot.
  Json* Slot() {
    if (frames_.empty()) return &root_;
    Json& top = *frames_.back().value;
    if (top.is_array()) {
      auto& items = top.get_ref<Json::array_t&>();
      items.emplace_back();
      return &items.back();
    }
    auto& items = static_cast<Json::object_t::Container&>(top.get_ref<Json::object_t&>());
    return &items.back().second;
  }
  bool Put(Json&& v) {
    *Slot() = std::move(v);
    return true;
  }
  bool Open(Json&& container) {
    if (frames_.size() >= kMaxJsonDepth)
      return Fail("malformed JSON: arrays and objects are nested more than " + std::to_string(kMaxJsonDepth) + " deep");
    Json* slot = Slot();
    *slot = std::move(container);
    frames_.push_back({slot, nullptr});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }
  bool Fail(std::string message) {
    where_ = LineColumn(text_, static_cast<size_t>(*read_ - text_.data()));
    message_ = std::move(message);
    failed_ = true;
    return false;
  }
  // The pointer of the innermost open container.
  std::string PointerOfOpen() const {
    std::string p;
    for (size_t i = 0; i + 1 < frames_.size(); ++i) {
      const Json& parent = *frames_[i].value;
      if (parent.is_array())
        AppendIndex(p, parent.size() - 1);
      else
        AppendKey(p,
                  static_cast<const Json::object_t::Container&>(parent.get_ref<const Json::object_t&>()).back().first);
    }
    return p;
  }

  std::string_view text_;
  const char** read_;
  Json& root_;
  std::vector<Frame> frames_;
  bool failed_ = false;
  std::string where_, message_;
};

// Follows the pointer of every value as the text is read, noting the line of the ones asked for.
class LineFinder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  LineFinder(std::string_view text, const char** read, const std::unordered_set<std::string>& wanted,
             std::unordered_map<std::string, int>& found)
      : text_(text), read_(read), wanted_(wanted), found_(found) {}

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(number_integer_t) { return Value(); }
  bool number_unsigned(number_unsigned_t) { return Value(); }
  bool number_float(number_float_t, const string_t&) { return Value(); }
  bool string(string_t&) { return Value(); }
  bool binary(binary_t&) { return Value(); }
  bool start_object(size_t) { return Open(false); }
  bool start_array(size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(string_t& k) {
    pointer_.resize(frames_.back().length);
    AppendKey(pointer_, k);
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  struct Frame {
    bool array;
    size_t index;
    size_t length;  // of the pointer to this container
  };
  // An array item's pointer is made when the item starts; an object's value has its key's pointer.
  void Enter() {
    if (frames_.empty() || !frames_.back().array) return;
    pointer_.resize(frames_.back().length);
    AppendIndex(pointer_, frames_.back().index++);
  }
  void Note() {
    if (wanted_.count(pointer_) && !found_.count(pointer_)) found_[pointer_] = Line();
  }
  bool Value() {
    Enter();
    Note();
    return found_.size() < wanted_.size();
  }
  bool Open(bool array) {
    Enter();
    Note();
    frames_.push_back({array, 0, pointer_.size()});
    return true;
  }
  bool Close() {
    pointer_.resize(frames_.back().length);
    frames_.pop_back();
    return found_.size() < wanted_.size();
  }
  // Lines are counted once, forward, as the reading position moves on.
  int Line() {
    const size_t at = static_cast<size_t>(*read_ - text_.data());
    for (; counted_ < at && counted_ < text_.size(); ++counted_)
      if (text_[counted_] == '\n') ++line_;
    return line_;
  }

  std::string_view text_;
  const char** read_;
  const std::unordered_set<std::string>& wanted_;
  std::unordered_map<std::string, int>& found_;
  std::vector<Frame> frames_;
  std::string pointer_;
  size_t counted_ = 0;
  int line_ = 1;
};

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& where, std::string& message) {
  // Nearly every text is well formed: it is read once over plain pointers, the lexer's fastest way,
  // and only a text that fails is read again keeping its place, for the line and column it names.
  {
    out = Json();
    const char* unused = text.data();
    DocumentBuilder builder(text, &unused, out);
    try {
      if (Json::sax_parse(text.data(), text.data() + text.size(), &builder) && !builder.failed()) return true;
    } catch (const std::exception&) {
    }
  }
  out = Json();
  const char* read = text.data();
  DocumentBuilder builder(text, &read, out);
  bool ok = false;
  try {
    ok = Json::sax_parse(TrackedChars(text.data(), &read), TrackedChars(text.data() + text.size(), &read), &builder);
  } catch (const std::exception& e) {
    SplitParseMessage(e.what(), where, message);
    out = Json();
    return false;
  }
  if (ok && !builder.failed()) return true;
  where = builder.where();
  message = builder.message();
  if (message.empty()) message = "malformed JSON";
  out = Json();
  return false;
}

std::unordered_map<std::string, int> LinesOf(std::string_view text, const std::unordered_set<std::string>& pointers) {
  std::unordered_map<std::string, int> found;
  if (pointers.empty()) return found;
  const char* read = text.data();
  LineFinder finder(text, &read, pointers, found);
  try {
    Json::sax_parse(TrackedChars(text.data(), &read), TrackedChars(text.data() + text.size(), &read), &finder);
  } catch (const std::exception&) {
  }
  return found;
}

bool ReadDataFile(const std::string& path, std::string& out, std::string& error) {
  out.clear();
  // A FIFO or a device would block or never end: only regular files are data, and never a huge one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOENT || errno == ENOTDIR ? "missing file" : std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = S_ISDIR(st.st_mode) ? "is a folder, not a data file" : "is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxDataFileBytes) {
    ::close(fd);
    error = "is " + std::to_string(st.st_size) + " bytes; a data file may be at most " +
            std::to_string(kMaxDataFileBytes) + " bytes (" + std::to_string(kMaxDataFileBytes >> 20) + " MB)";
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  const int readErrno = errno;
  ::close(fd);
  if (got != out.size()) {
    error = std::string("cannot read: ") + (got < out.size() ? std::strerror(readErrno) : "the file changed");
    out.clear();
    return false;
  }
  return true;
}

bool ReadTextFile(const std::string& path, std::string& out) {
  std::string error;
  return ReadDataFile(path, out, error);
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
