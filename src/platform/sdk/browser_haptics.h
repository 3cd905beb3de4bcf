#pragma once
// The phone's vibration motor as a browser offers it (navigator.vibrate). Browsers without it
// (most desktops, some phones) simply do nothing; the game cannot tell and need not.
#include "platform/sdk/haptics.h"

namespace horde {

class BrowserHaptics : public Haptics {
 public:
  // A light tap: short enough to feel like a click, not a buzz.
  static constexpr int kTapMilliseconds = 12;

  void PlayLightImpact() override;
  int tapCount() const { return taps_; }

 private:
  int taps_ = 0;
};

}  // namespace horde
