/*
 * Times the steps of a launch and logs them as one line when the first frame ends. Each mark
 * charges the time since the previous mark to the step it names; the first render adds the closing
 * step, then builds and logs the line. Once filled, that line also serves as the done flag, so
 * later marks and renders return at once.
 */
#include "app/launch_timeline.h"

#include <cstdio>

#include "platform/core/derived_cache.h"
#include "platform/core/log.h"

namespace horde::app {

LaunchTimeline::LaunchTimeline() : start_(Clock::now()), last_(start_) {}

void LaunchTimeline::Mark(const char* step) {
  if (!line_.empty()) return;
  const Clock::time_point now = Clock::now();
  steps_.emplace_back(step, std::chrono::duration<double, std::milli>(now - last_).count());
  last_ = now;
}

void LaunchTimeline::Render(Scene&) {
  if (!line_.empty()) return;
  Mark("first frame");
  char part[96];
  std::snprintf(part, sizeof part, "launch: first frame drawn %.1f ms after main began (",
                std::chrono::duration<double, std::milli>(last_ - start_).count());
  line_ = part;
  for (size_t i = 0; i < steps_.size(); ++i) {
    std::snprintf(part, sizeof part, "%s%s %.1f", i ? ", " : "", steps_[i].first, steps_[i].second);
    line_ += part;
  }
  line_ += " ms)";
  // Whether the launch found what it would otherwise make: the shipped cache, the user's, or neither.
  std::snprintf(part, sizeof part, "; cache: %lld read (%lld shipped), %lld made, %lld refused", DerivedCache::loads(),
                DerivedCache::shippedLoads(), DerivedCache::misses(), DerivedCache::rejected());
  line_ += part;
  // The count starts at -1, so this part is left out unless SetReadAhead was called; zero files
  // still gets reported.
  if (readAheadParsed_ >= 0) {
    std::snprintf(part, sizeof part, "; data: %d files parsed ahead, %d taken by the load", readAheadParsed_,
                  readAheadTaken_);
    line_ += part;
  }
  Log::Debug(line_);
}

}  // namespace horde::app
