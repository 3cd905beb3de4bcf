/*
 * Reads and writes the player's progress and settings through Settings. The getters for levels,
 * money and the owed reward hold what they read to a range. Part levels and prices live under keys
 * that begin with the stored gun level, so SaveGunLevel switches the whole set that the part and
 * evolve methods work on. Number and switch settings use their own keys and have a default when
 * absent.
 */
#include "game_flow/save_manager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "game_flow/stored_keys.h"
#include "game_flow/stored_values.h"
#include "platform/core/log.h"
#include "platform/storage/settings.h"

namespace horde {

SaveManager* SaveManager::Instance = nullptr;

HORDE_DEFINE_COMPONENT(SaveManager)
void SaveManager::Describe(TypeBuilder<SaveManager>& b) {
  b.Field("GunLevelSaveString", &SaveManager::GunLevelSaveString)
      .Field("MoneySaveString", &SaveManager::MoneySaveString);
}

namespace {

// A gun-scoped key built on the stack: hold-to-pay forms one every frame, so no string is made.
class GunKey {
 public:
  // Gun level 2 and a part named "Barrel" give "2Barrel"; the price methods then add the part's
  // level and a suffix, so level 3 gives "2Barrel3" followed by the suffix.
  GunKey(int gunLevel, std::string_view part) {
    Number(gunLevel);
    Text(part);
  }
  GunKey& Number(int n) {
    if (!overflow_) {
      // If the digits do not fit, size_ is left as it was, so Spill copies only the complete parts
      // and whatever to_chars wrote is dropped.
      const auto [end, ec] = std::to_chars(text_.data() + size_, text_.data() + text_.size(), n);
      if (ec == std::errc())
        size_ = static_cast<size_t>(end - text_.data());
      else
        Spill(std::to_string(n));
    } else {
      long_ += std::to_string(n);
    }
    return *this;
  }
  GunKey& Text(std::string_view t) {
    if (!overflow_ && t.size() <= text_.size() - size_) {
      t.copy(text_.data() + size_, t.size());
      size_ += t.size();
    } else {
      Spill(t);
    }
    return *this;
  }
  // The view points into this object, so it must be used before the key is changed or destroyed; a
  // temporary key lasts to the end of the full expression.
  std::string_view view() const { return overflow_ ? std::string_view(long_) : std::string_view(text_.data(), size_); }

 private:
  // A part text longer than the buffer still makes the right key, just not for free.
  void Spill(std::string_view rest) {
    // The buffer is copied just once, on the first spill; later parts all go to long_, which keeps
    // them in order.
    if (!overflow_) long_.assign(text_.data(), size_);
    overflow_ = true;
    long_ += rest;
  }
  std::array<char, 96> text_{};
  size_t size_ = 0;
  bool overflow_ = false;
  std::string long_;
};

}  // namespace

void SaveManager::OnCreate() {
  Instance = this;
  // Before anything reads progress: every stored value within its range and of its type.
  stored::CheckStoredValues(Settings::Store());
}

void SaveManager::OnDestroy() {
  // A newer manager may already have taken Instance, and the old one's end must not clear it.
  if (Instance == this) Instance = nullptr;
}

void SaveManager::SaveGunLevel(int Level) {
  Settings::SetInt(GunLevelSaveString, Level);
}
int SaveManager::GetGunLevelFromSave() const {
  return std::clamp(Settings::GetInt(GunLevelSaveString), 0, stored::kIndexCap);
}

void SaveManager::SavePart(std::string_view Type, int Level) {
  // The key is built from the gun level in the store at this moment, so a part of a new gun must
  // be saved after SaveGunLevel.
  Settings::SetInt(GunKey(GetGunLevelFromSave(), Type).view(), Level);
}
int SaveManager::GetGunPartLevelFromSave(std::string_view Type) const {
  return std::clamp(Settings::GetInt(GunKey(GetGunLevelFromSave(), Type).view()), 0, stored::kIndexCap);
}
std::string SaveManager::PartKey(std::string_view Type) const {
  return std::string(GunKey(GetGunLevelFromSave(), Type).view());
}

void SaveManager::SavePartPrice(std::string_view Type, int Level, float Price) {
  GunKey key(GetGunLevelFromSave(), Type);
  Settings::SetFloat(key.Number(Level).Text(keys::kPriceSuffix).view(), Price);
}
float SaveManager::GetPartPriceLeft(std::string_view Type, int Level) const {
  GunKey key(GetGunLevelFromSave(), Type);
  return Settings::GetFloat(key.Number(Level).Text(keys::kPriceSuffix).view());
}

void SaveManager::SaveEvolveGunPrice(float Price) {
  Settings::SetFloat(GunKey(GetGunLevelFromSave(), keys::kEvolveSuffix).view(), Price);
}
float SaveManager::GetEvolveGunSavePrice() const {
  return Settings::GetFloat(GunKey(GetGunLevelFromSave(), keys::kEvolveSuffix).view());
}

void SaveManager::SaveMoney(float Money) {
  Settings::SetFloat(MoneySaveString, Money);
}
float SaveManager::GetMoneyFromSave() const {
  const float money = Settings::GetFloat(MoneySaveString);
  return money > 0.0f ? std::min(money, stored::kMoneyCap) : 0.0f;  // NaN too
}

void SaveManager::SaveLevel(int CurrentLevel, int ActiveLevel) {
  Settings::SetInt(keys::kCurrentLevel, CurrentLevel);
  Settings::SetInt(keys::kActiveLevel, ActiveLevel);
}
void SaveManager::SaveLevelRewardOwed(float Reward) {
  Settings::SetFloat(keys::kLevelRewardOwed, Reward);
}
float SaveManager::GetLevelRewardOwed() const {
  const float owed = Settings::GetFloat(keys::kLevelRewardOwed);
  // The comparison is false for NaN as well, so such a reward reads as 0.
  return owed > 0.0f ? std::min(owed, stored::kMoneyCap) : 0.0f;
}

int SaveManager::GetCurrentLevelFromSave() const {
  return std::clamp(Settings::GetInt(keys::kCurrentLevel), 0, stored::kCountCap);
}
int SaveManager::GetActiveLevelFromSave() const {
  // The cap says nothing of the length of the level list; LevelControl::SetLevel turns an index
  // past its end into 2.
  return std::clamp(Settings::GetInt(keys::kActiveLevel), 0, stored::kCountCap);
}

float SaveManager::GetNumberSetting(const NumberSetting& setting) {
  // A missing key must not be taken for a stored 0: a music volume saved as 0 stays 0, while a
  // fresh save gets 1.
  if (!Settings::HasKey(setting.key)) return setting.fallback;
  const float stored = Settings::GetFloat(setting.key);
  // std::clamp would let NaN through, so it is caught first; infinity takes the fallback too, not
  // the nearest limit.
  if (!std::isfinite(stored)) {
    Log::Warn("stored setting " + std::string(setting.key) + " is not a number; using " +
              std::to_string(setting.fallback));
    return setting.fallback;
  }
  // An aim sensitivity stored as 5 is used as 3, with a warning; this read leaves the stored 5 as
  // it is.
  const float held = std::clamp(stored, setting.min, setting.max);
  if (held != stored)
    Log::Warn("stored setting " + std::string(setting.key) + " = " + std::to_string(stored) + " is outside " +
              std::to_string(setting.min) + ".." + std::to_string(setting.max) + "; using " + std::to_string(held));
  return held;
}

void SaveManager::SaveNumberSetting(const NumberSetting& setting, float value) {
  Settings::SetFloat(setting.key,
                     std::isfinite(value) ? std::clamp(value, setting.min, setting.max) : setting.fallback);
}

bool SaveManager::GetSwitchSetting(std::string_view key) {
  if (!Settings::HasKey(key)) return false;
  const int stored = Settings::GetInt(key);
  if (stored != 0 && stored != 1) {
    Log::Warn("stored setting " + std::string(key) + " = " + std::to_string(stored) + " is not 0 or 1; using off");
    return false;
  }
  return stored == 1;
}

void SaveManager::SaveSwitchSetting(std::string_view key, bool on) {
  Settings::SetInt(key, on ? 1 : 0);
}

}  // namespace horde
