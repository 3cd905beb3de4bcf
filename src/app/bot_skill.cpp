/*
 * Turns one named profile of the JSON skills file into a BotSkill, checking it strictly on the
 * way. The checks run from the outside in: file, document, profile, number fields, unknown keys,
 * then the two fields that aren't numbers. The first failure puts a message with the file path,
 * and the field where there is one, in `error` and returns false. `out` is written only after the
 * last check, so a failed load leaves the caller's settings as they were.
 */
#include "app/bot_skill.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace horde::app {

namespace {

using nlohmann::json;

constexpr uintmax_t kMaxSkillsFileBytes = 1 << 20;

struct NumberField {
  const char* key;
  double min, max;
};

// LoadBotSkill stores the values by their position in this table, so the row order must match the
// indices it reads back: row 0 is reactionSeconds, row 8 maxPurchasesPerVisit. Both bounds are
// inclusive.
constexpr NumberField kNumbers[] = {
    {"reactionSeconds", 0, 5}, {"dragGain", 0.01, 1},      {"maxDragFraction", 0.05, 1},
    {"overshoot", 0, 2},       {"aimNoiseDegrees", 0, 20}, {"aimNoiseInterval", 0.05, 10},
    {"noticeSeconds", 0, 30},  {"shopChance", 0, 1},       {"maxPurchasesPerVisit", 0, 99},
};

std::string Known(const json& profiles) {
  std::string names;
  for (const auto& [key, value] : profiles.items()) names += (names.empty() ? "" : ", ") + key;
  return names;
}

}  // namespace

bool LoadBotSkill(const std::string& assetsDir, const std::string& name, BotSkill& out, std::string& error) {
  const std::string path = assetsDir + "/" + kBotSkillsFile;
  // Only a regular file of a sensible size: a pipe or a device named here must not hang the start.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = path + ": not a regular file (the bot's skill profiles)";
    return false;
  }
  // If the size can't be read, file_size returns the largest uintmax_t and sets `ec`, so that case
  // is refused here too.
  if (std::filesystem::file_size(path, ec) > kMaxSkillsFileBytes || ec) {
    error = path + ": larger than " + std::to_string(kMaxSkillsFileBytes / 1024) + " KB; not a skills file";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read the bot's skill profiles";
    return false;
  }
  // With exceptions off, malformed JSON comes back as a discarded value, which has to be tested
  // before anything is looked up in it.
  const json doc = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("profiles") || !doc["profiles"].is_object()) {
    error = path + ": expected a JSON object with an object \"profiles\"";
    return false;
  }
  const json& profiles = doc["profiles"];
  if (!profiles.contains(name)) {
    error = path + ": no bot skill profile '" + name + "' (known: " + Known(profiles) + ")";
    return false;
  }
  const json& p = profiles[name];
  const std::string where = path + ": /profiles/" + name;
  if (!p.is_object()) {
    error = where + ": expected an object";
    return false;
  }
  std::set<std::string> expected = {"buys", "watchesRewardedAds"};
  double values[std::size(kNumbers)] = {};
  for (size_t i = 0; i < std::size(kNumbers); ++i) {
    const NumberField& f = kNumbers[i];
    expected.insert(f.key);
    if (!p.contains(f.key) || !p[f.key].is_number()) {
      error =
          where + "/" + f.key + ": expected a number in [" + std::to_string(f.min) + ", " + std::to_string(f.max) + "]";
      return false;
    }
    const double v = p[f.key].get<double>();
    if (!std::isfinite(v) || v < f.min || v > f.max) {
      std::ostringstream m;
      m << where << "/" << f.key << ": " << v << " is outside [" << f.min << ", " << f.max << "]";
      error = m.str();
      return false;
    }
    values[i] = v;
  }
  // A misspelt or extra key is refused. This has to follow the loop above, which adds the table's
  // keys to `expected`.
  for (const auto& [key, value] : p.items()) {
    if (!expected.count(key)) {
      error = where + "/" + key + ": unknown field";
      return false;
    }
  }
  if (!p.contains("buys") || !p["buys"].is_string() || (p["buys"] != "first" && p["buys"] != "cheapest")) {
    error = where + "/buys: expected \"first\" or \"cheapest\"";
    return false;
  }
  if (!p.contains("watchesRewardedAds") || !p["watchesRewardedAds"].is_boolean()) {
    error = where + "/watchesRewardedAds: expected true or false";
    return false;
  }
  BotSkill s;
  s.name = name;
  s.reactionSeconds = values[0];
  s.dragGain = static_cast<float>(values[1]);
  s.maxDragFraction = static_cast<float>(values[2]);
  s.overshoot = static_cast<float>(values[3]);
  s.aimNoiseDegrees = static_cast<float>(values[4]);
  s.aimNoiseInterval = values[5];
  s.noticeSeconds = values[6];
  s.shopChance = static_cast<float>(values[7]);
  // The cast drops the fraction: 2.9 in the file allows 2 purchases.
  s.maxPurchasesPerVisit = static_cast<int>(values[8]);
  s.buysCheapest = p["buys"] == "cheapest";
  s.watchesRewardedAds = p["watchesRewardedAds"].get<bool>();
  out = s;
  return true;
}

}  // namespace horde::app
