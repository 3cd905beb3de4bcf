#pragma once
// The engine's log: plain lines at a level. Game texts go out verbatim; tests capture them.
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

}  // namespace horde
