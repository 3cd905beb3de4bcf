// Feeds arbitrary bytes to the command-line parser as arguments (split at NUL bytes). Besides
// crashes and sanitizer reports, it stops on a broken promise: a refusal always says why, and what
// is accepted is usable (a finite run length, a window size in range, a known log level).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"horde"};
  std::string word;
  for (size_t i = 0; i < size && words.size() < 64; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());

  std::string error;
  const auto options = horde::app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
  if (!options) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const horde::app::Options& o = *options;
  if (o.seconds && !(std::isfinite(*o.seconds) && *o.seconds >= 0)) __builtin_trap();
  if (o.frames && *o.frames < 0) __builtin_trap();
  if (o.levels && (*o.levels < 1 || !o.autoplay)) __builtin_trap();
  if (o.width < 64 || o.width > 8192 || o.height < 64 || o.height > 8192) __builtin_trap();
  if (o.logLevel != "error" && o.logLevel != "warn" && o.logLevel != "info" && o.logLevel != "debug") __builtin_trap();
  if (o.ads != "all" && o.ads != "rewarded" && o.ads != "none") __builtin_trap();
  return 0;
}
