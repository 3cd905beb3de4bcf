#pragma once
// The one way the game reads and writes its progress. Keeps nothing itself: every call goes to
// stored settings at that moment, and the gun-scoped keys are formed from the gun level stored at
// that moment, so after an evolution every part level and price refers to the new gun.
#include <string>
#include <string_view>

#include "game_flow/player_settings.h"
#include "platform/core/component.h"

namespace horde {

class SaveManager : public Component {
  HORDE_COMPONENT(SaveManager, Component)
 public:
  // Published at creation; other components use it from their first-active hook on.
  static SaveManager* Instance;

  std::string GunLevelSaveString = "GunLevel";
  std::string MoneySaveString = "Money";

  void OnCreate() override;
  void OnDestroy() override;

  void SaveGunLevel(int Level);
  int GetGunLevelFromSave() const;

  // Type is a part-type text: "Muzzle", "Scope", "Grip" or "Magazine".
  void SavePart(std::string_view Type, int Level);
  int GetGunPartLevelFromSave(std::string_view Type) const;
  // The key of that part's level on the current gun, for messages and repairs.
  std::string PartKey(std::string_view Type) const;
  void SavePartPrice(std::string_view Type, int Level, float Price);
  float GetPartPriceLeft(std::string_view Type, int Level) const;

  void SaveEvolveGunPrice(float Price);
  float GetEvolveGunSavePrice() const;

  void SaveMoney(float Money);
  float GetMoneyFromSave() const;

  // Writes "CurrentLevel", then "ActiveLevel".
  void SaveLevel(int CurrentLevel, int ActiveLevel);

  // The reward of the last win while it is not yet claimed (0 when none is owed).
  void SaveLevelRewardOwed(float Reward);
  float GetLevelRewardOwed() const;
  int GetCurrentLevelFromSave() const;
  int GetActiveLevelFromSave() const;

  // The player's settings. They need no instance: the sound manager reads them while the scene is
  // still being created. A missing key reads the setting's default; a stored value outside its
  // range is held to the range and one that is not a number reads the default, each with a
  // warning naming the key. Writes are held to the range too.
  static float GetNumberSetting(const NumberSetting& setting);
  static void SaveNumberSetting(const NumberSetting& setting, float value);
  // Switches read off when missing; any stored value but 0 and 1 reads off, with a warning.
  static bool GetSwitchSetting(std::string_view key);
  static void SaveSwitchSetting(std::string_view key, bool on);
};

}  // namespace horde
