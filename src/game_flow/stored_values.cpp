/*
 * Holds stored settings to a type and range for each key. RuleFor finds the rule, from a fixed
 * table or by taking a gun-scoped key apart, and Fits and Repaired apply it to a row.
 * CheckStoredValues first collects the misfits, then has the file copied aside, and only then
 * writes the repairs as one batch. RepairInt follows the same copy-before-write order for a single
 * value that its user found wrong.
 */
#include "game_flow/stored_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game_flow/stored_keys.h"
#include "platform/core/log.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"

namespace horde::stored {

namespace {

// The numbers are the least value, the greatest and the fallback for something that is not a
// number.
constexpr Rule kFlag{Type::Int, 0, 1, 0};
constexpr Rule kCount{Type::Int, 0, kCountCap, 0};
constexpr Rule kIndex{Type::Int, 0, kIndexCap, 0};
constexpr Rule kAmount{Type::Float, 0, kMoneyCap, 0};

struct Named {
  std::string_view key;
  Rule rule;
};

// Keys listed nowhere here and not gun-scoped have no rule, so the check passes them by. That
// holds for the settings panel's values, which SaveManager holds to their ranges on reading, and
// for the interstitial keys.
constexpr Named kFixed[] = {
    {keys::kGunLevel, kIndex},           {keys::kMoney, kAmount},
    {keys::kCurrentLevel, kCount},       {keys::kActiveLevel, kCount},
    {keys::kLoopTime, kCount},           {keys::kLevelRewardOwed, kAmount},
    {keys::kIsSoundOn, kFlag},           {keys::kIsVibrationOn, kFlag},
    {keys::kFirstOpen, kFlag},           {keys::kInstructionOn, kFlag},
    {keys::kInstructionShooting, kFlag}, {keys::kLevelCount, kCount},
    {keys::kNumberOfTry, kCount},
};

// Plain decimal as the save manager writes it: no sign, no leading zeros.
bool TakeNumber(std::string_view& text) {
  size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  // Accepts "0" and "10" but not "01", and leaves the text untouched on refusal. The digits are
  // never converted, so a long run of them cannot overflow.
  if (n == 0 || (n > 1 && text[0] == '0')) return false;
  text.remove_prefix(n);
  return true;
}

bool TakeWord(std::string_view& text, std::string_view word) {
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  return true;
}

// <gun><Part>, <gun><Part><level>Price or <gun>Evolve.
bool GunScopedRule(std::string_view key, Rule& rule) {
  // Eats the key from the front: "1Scope2Price" loses "1", "Scope" and "2", and the "Price" left
  // over makes it an amount. "0Muzzle" is used up after the part and so is a level. Anything left
  // over or lacking means the key is not the game's.
  if (!TakeNumber(key)) return false;
  if (key == keys::kEvolveSuffix) {
    rule = kAmount;
    return true;
  }
  bool part = false;
  for (std::string_view p : {keys::kPartMuzzle, keys::kPartScope, keys::kPartGrip, keys::kPartMagazine})
    if (TakeWord(key, p)) {
      part = true;
      break;
    }
  if (!part) return false;
  if (key.empty()) {
    rule = kIndex;
    return true;
  }
  if (!TakeNumber(key) || key != keys::kPriceSuffix) return false;
  rule = kAmount;
  return true;
}

// Type and written form must both match, so a whole amount of money stored as an int fails even
// when its size is fine. NaN fails too, since both comparisons are false for it.
bool Fits(const StoredRow& row, const Rule& rule) {
  if (rule.type == Type::Int && (row.type != 0 || row.form != StoredRow::Form::Integer)) return false;
  if (rule.type == Type::Float && (row.type != 1 || row.form != StoredRow::Form::Real)) return false;
  return row.number >= rule.min && row.number <= rule.max;
}

double Repaired(const StoredRow& row, const Rule& rule) {
  // Must come first: std::clamp hands NaN back unchanged, and casting that to int later would be
  // undefined.
  if (std::isnan(row.number)) return rule.fallback;
  // Keeps as much of the value as the range allows: a gun level of -3 becomes 0 and money of 1e300
  // becomes 10000000, while a value wrong only in type keeps its amount.
  double v = std::clamp(row.number, rule.min, rule.max);  // infinities clamp too
  if (rule.type == Type::Int) v = std::clamp(std::round(v), rule.min, rule.max);
  return v;
}

// The int branch needs a value within int's range, which the callers ensure by passing rule bounds
// or repaired values. Nine significant digits are enough to tell any two 32-bit floats apart.
std::string Number(double v, Type type) {
  char text[40];
  if (type == Type::Int)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
  else
    std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

const char* TypeName(int type) {
  return type == 0 ? "int" : type == 1 ? "float" : "an unknown type";
}

// Copies the file aside once before it is first changed; false when it must stay as it is.
bool KeepOriginal(SettingsStore& store, std::string& keptAt) {
  std::string error;
  keptAt = store.KeepOriginal(error);
  // An empty result is a failure only when the store has a file; with no path there is nothing to
  // preserve and writing may go ahead.
  if (!keptAt.empty() || store.path().empty()) return true;
  Log::Error("settings: " + error + "; the wrong values are left in the file and read as repaired this run");
  return false;
}

}  // namespace

// On false, rule is left as the caller passed it.
bool RuleFor(std::string_view key, Rule& rule) {
  for (const auto& named : kFixed)
    if (named.key == key) {
      rule = named.rule;
      return true;
    }
  return GunScopedRule(key, rule);
}

int CheckStoredValues(SettingsStore& store) {
  struct Repair {
    StoredRow row;
    Rule rule;
    double value;
  };
  std::vector<Repair> repairs;
  for (StoredRow& row : store.Rows()) {
    Rule rule;
    if (!RuleFor(row.key, rule) || Fits(row, rule)) continue;
    // Worked out before the row is moved into the list on the next line.
    const double value = Repaired(row, rule);
    repairs.push_back({std::move(row), rule, value});
  }
  if (repairs.empty()) return 0;

  std::string keptAt;
  // Answers 0 although misfits were found, because none of them was written.
  if (!KeepOriginal(store, keptAt)) return 0;
  const std::string kept = keptAt.empty() ? std::string() : " (the file as it was is kept at '" + keptAt + "')";
  // Groups the writes, so the repairs reach the store in one commit.
  store.BeginBatch();
  for (const Repair& r : repairs) {
    const std::string now = Number(r.value, r.rule.type);
    Log::Error("settings: '" + r.row.key + "' held " + r.row.shown + " as " + TypeName(r.row.type) + "; a " +
               (r.rule.type == Type::Int ? "whole number" : "number") + " from " + Number(r.rule.min, r.rule.type) +
               " to " + Number(r.rule.max, r.rule.type) + " belongs there, so it now holds " + now + kept);
    if (r.rule.type == Type::Int)
      store.SetInt(r.row.key, static_cast<int>(r.value));
    else
      store.SetFloat(r.row.key, static_cast<float>(r.value));
  }
  store.CommitBatch();
  return static_cast<int>(repairs.size());
}

// The caller chooses the repaired value, knowing a tighter limit than the rules do, such as the
// number of guns in the scene; it is not checked against RuleFor here.
void RepairInt(std::string_view key, int found, int repaired, std::string_view why) {
  SettingsStore& store = Settings::Store();
  std::string keptAt;
  const bool write = KeepOriginal(store, keptAt);
  Log::Error("settings: '" + std::string(key) + "' held " + std::to_string(found) + ", " + std::string(why) +
             "; it now holds " + std::to_string(repaired) +
             (keptAt.empty() ? std::string() : " (the file as it was is kept at '" + keptAt + "')"));
  if (write) store.SetInt(key, repaired);
}

}  // namespace horde::stored
