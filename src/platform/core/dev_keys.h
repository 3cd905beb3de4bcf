#pragma once
// The developer's keyboard shortcuts (win, lose or die at once, end the power-up gun, set off
// explosions, widen the crosshair, drive the arms, navigation lines): handy while building levels,
// harmful in a player's hands, where W for "forward" would skip a level. Off unless the game was
// started with --dev-keys or built for debugging; tests and the autoplay turn them on themselves.
namespace horde {

class DevKeys {
 public:
  static bool enabled();
  static void SetEnabled(bool enabled);
};

}  // namespace horde
