#pragma once
// The run report (--report PATH): one JSON document of what a run did, level by level, written at
// exit however the run ended. It is written to PATH.tmp and then renamed over PATH, so a reader sees
// either the old file or the whole new one, never half of it. Fields are documented in README.md.
#include <optional>
#include <string>

namespace horde {
class RunStats;
class SettingsStore;
}  // namespace horde

namespace horde::app {

struct RunReportContext {
  unsigned long long seed = 1;
  std::optional<std::string> botSkill;  // empty when the bot did not play
  std::string endedBy;                  // levels, frames, seconds, lost, window, signal, error
  long long frames = 0;
  double gameSeconds = 0;
  double wallSeconds = 0;
  int interstitialAds = 0;
  int rewardedAds = 0;
};

// The report as text (pretty-printed JSON). `stats` is closed first; `store` may be null.
std::string RunReportJson(RunStats& stats, const SettingsStore* store, const RunReportContext& context);

// Writes the report to `path` atomically; false with a message naming the file on failure.
bool WriteRunReport(const std::string& path, RunStats& stats, const SettingsStore* store,
                    const RunReportContext& context, std::string& error);

}  // namespace horde::app
