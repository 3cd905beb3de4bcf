#pragma once
// The player's own settings kept as numbers: the range a stored value is held to, the value a
// fresh save has (today's feel of the game, so tests and the bot play as before) and the step the
// settings panel's - and + buttons move it by. SaveManager reads and writes them.
#include <string_view>

#include "game_flow/stored_keys.h"

namespace horde {

struct NumberSetting {
  std::string_view key;
  float min;
  float max;
  float fallback;  // a fresh save, and what a stored value that is not a number becomes
  float step;
};

namespace settings {
// Times the rig's own turn per pixel of drag.
inline constexpr NumberSetting kAimSensitivity{keys::kAimSensitivity, 0.3f, 3.0f, 1.0f, 0.1f};
// Seconds the crosshair rests on a target before the gun fires by itself.
inline constexpr NumberSetting kAutoFireDelay{keys::kAutoFireDelay, 0.2f, 1.0f, 0.5f, 0.1f};
inline constexpr NumberSetting kMusicVolume{keys::kMusicVolume, 0.0f, 1.0f, 1.0f, 0.1f};
inline constexpr NumberSetting kEffectsVolume{keys::kEffectsVolume, 0.0f, 1.0f, 1.0f, 0.1f};
}  // namespace settings

}  // namespace horde
