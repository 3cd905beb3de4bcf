/*
 * Gathers a run's statistics, its context and the stored progress into one JSON text and puts it
 * on disk. ordered_json keeps keys in the order they are first assigned, so the order of the
 * assignments is the layout of the report. WriteRunReport builds the whole text before it opens a
 * file, then writes, closes and renames in that order; a failure at one of these steps removes the
 * temporary file and leaves `path` as it was.
 */
#include "app/run_report.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/time.h"
#include "platform/storage/settings_store.h"
#include "services/run_stats.h"

namespace horde::app {

namespace {

using nlohmann::ordered_json;

ordered_json Sounds(const RunStats::SoundCounts& counts) {
  ordered_json out = ordered_json::object();
  for (const auto& [clip, count] : counts) out[clip] = count;
  return out;
}

// JSON has no NaN or infinity: such a stored value is written as null rather than breaking the file.
ordered_json Number(double v) {
  return std::isfinite(v) ? ordered_json(v) : ordered_json(nullptr);
}

}  // namespace

std::string RunReportJson(RunStats& stats, const SettingsStore* store, const RunReportContext& context) {
  stats.Close();
  ordered_json report;
  report["version"] = 1;
  report["seed"] = context.seed;
  report["botSkill"] = context.botSkill ? ordered_json(*context.botSkill) : ordered_json(nullptr);
  report["endedBy"] = context.endedBy;
  report["frames"] = context.frames;
  report["gameSeconds"] = Number(context.gameSeconds);
  report["wallSeconds"] = Number(context.wallSeconds);
  ordered_json levels = ordered_json::array();
  // Read once, so that every level's time is measured against the same moment.
  const double now = Time::time();
  for (const RunStats::Level& l : stats.levels()) {
    ordered_json level;
    level["index"] = l.index;
    level["number"] = l.number;
    level["name"] = l.name;
    level["result"] = l.result;
    level["gameSeconds"] = Number(l.GameSeconds(now));
    level["enemiesKilled"] = l.enemiesKilled;
    level["shotsFired"] = l.shotsFired;
    level["hits"] = l.hits;
    level["coinsEarned"] = Number(l.coinsEarned);
    level["coinsSpent"] = Number(l.coinsSpent);
    level["deaths"] = l.deaths;
    level["revivals"] = l.revivals;
    level["partsBought"] = l.partsBought;
    level["evolutions"] = l.evolutions;
    // The key is left out, not written as null, when the level has no hash.
    if (!l.stateHash.empty()) level["stateHash"] = l.stateHash;
    level["sounds"] = Sounds(l.sounds);
    level["vibrations"] = l.vibrations;
    levels.push_back(std::move(level));
  }
  report["levels"] = std::move(levels);
  report["sounds"] = Sounds(stats.sounds());
  report["vibrations"] = stats.vibrations();
  // A list of pairs that each start with a string becomes a JSON object, not an array of arrays.
  report["ads"] = {{"interstitial", context.interstitialAds}, {"rewarded", context.rewardedAds}};
  ordered_json progress = ordered_json::object();
  if (store)
    for (const SettingsStore::Entry& e : store->Entries())
      progress[e.key] = e.isFloat ? Number(e.floatValue) : ordered_json(e.intValue);
  report["progress"] = std::move(progress);
  // Invalid UTF-8 in a name (a hand-edited level) is replaced rather than failing the whole report.
  return report.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

bool WriteRunReport(const std::string& path, RunStats& stats, const SettingsStore* store,
                    const RunReportContext& context, std::string& error) {
  const std::string text = RunReportJson(stats, store, context);
  // Beside the target, so that the rename stays within one directory and need not cross file
  // systems.
  const std::string temporary = path + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    error = "cannot write " + temporary + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Saved now because fclose may change errno: the message uses this copy when the write failed,
  // and the current errno when only the close did.
  const int writeErrno = errno;
  // fclose flushes what is still buffered, so a full disk may show up only here.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    error = "cannot write " + temporary + ": " + std::strerror(written ? errno : writeErrno);
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot move " + temporary + " to " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace horde::app
