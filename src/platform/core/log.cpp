#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace horde {
namespace {
LogLevel gLevel = LogLevel::Info;
bool gCapture = false;
bool gConsole = true;
std::vector<std::string>& CaptureStore() {
  static std::vector<std::string> store;
  return store;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  // A load's worker threads may say something too (a cache entry that cannot be written).
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (gCapture) CaptureStore().emplace_back(line);
  if (!gConsole || level < gLevel) return;
  FILE* out = level >= LogLevel::Warn ? stderr : stdout;
  if (level == LogLevel::Error) std::fputs("error: ", out);
  if (level == LogLevel::Warn) std::fputs("warning: ", out);
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  // Out at once, also into a file or a pipe: a log that stops at a crash must hold what led to it.
  std::fflush(out);
}

void Log::SetLevel(LogLevel level) {
  gLevel = level;
}
LogLevel Log::Level() {
  return gLevel;
}

bool Log::ParseLevel(std::string_view t, LogLevel& out) {
  if (t == "debug")
    out = LogLevel::Debug;
  else if (t == "info")
    out = LogLevel::Info;
  else if (t == "warn")
    out = LogLevel::Warn;
  else if (t == "error")
    out = LogLevel::Error;
  else
    return false;
  return true;
}

void Log::StartCapture() {
  CaptureStore().clear();
  gCapture = true;
}
void Log::StopCapture() {
  gCapture = false;
}
const std::vector<std::string>& Log::Captured() {
  return CaptureStore();
}
bool Log::CapturedContains(std::string_view text) {
  for (const auto& l : CaptureStore())
    if (l.find(text) != std::string::npos) return true;
  return false;
}
int Log::CapturedCount(std::string_view exactLine) {
  int n = 0;
  for (const auto& l : CaptureStore()) n += (l == exactLine);
  return n;
}
void Log::SetConsoleEnabled(bool enabled) {
  gConsole = enabled;
}

}  // namespace horde
