#pragma once
// The engine's log: plain lines at a level. Game texts go out verbatim; tests capture them.
#include <charconv>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace horde {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

class Log {
 public:
  static void Write(LogLevel level, std::string_view line);
  static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warn(std::string_view line) { Write(LogLevel::Warn, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }

  // Lines below this level are dropped (the console default is Info).
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  static bool ParseLevel(std::string_view text, LogLevel& out);

  // Keeps every line (at any level) in memory; used by tests and the autoplay summary.
  static void StartCapture();
  static void StopCapture();
  static const std::vector<std::string>& Captured();
  static bool CapturedContains(std::string_view text);
  static int CapturedCount(std::string_view exactLine);
  // Silences console output (captured lines are still kept).
  static void SetConsoleEnabled(bool enabled);
};

// A line put together on the stack, for the lines logged in play: joining strings would take
// memory from the heap in the middle of a frame. A line longer than the buffer is cut.
//   LogLine() << "Part bought: " << name << " to level " << level << " of " << max).Info();
class LogLine {
 public:
  LogLine& operator<<(std::string_view text) {
    const size_t n = text.size() < kSize - size_ ? text.size() : kSize - size_;
    text.copy(buffer_ + size_, n);
    size_ += n;
    return *this;
  }
  LogLine& operator<<(const char* text) { return *this << std::string_view(text); }
  LogLine& operator<<(char c) { return *this << std::string_view(&c, 1); }
  // Integers as std::to_string writes them.
  LogLine& operator<<(long long v) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof(digits), v);
    return *this << std::string_view(digits, static_cast<size_t>(r.ptr - digits));
  }
  LogLine& operator<<(int v) { return *this << static_cast<long long>(v); }
  LogLine& operator<<(unsigned v) { return *this << static_cast<long long>(v); }
  LogLine& operator<<(long v) { return *this << static_cast<long long>(v); }
  LogLine& operator<<(unsigned long v) { return *this << static_cast<long long>(v); }
  std::string_view view() const { return {buffer_, size_}; }
  void Write(LogLevel level) const { Log::Write(level, view()); }
  void Info() const { Write(LogLevel::Info); }
  void Warn() const { Write(LogLevel::Warn); }
  void Error() const { Write(LogLevel::Error); }

 private:
  static constexpr size_t kSize = 512;
  char buffer_[kSize];
  size_t size_ = 0;
};

}  // namespace horde
