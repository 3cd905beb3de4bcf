#include "platform/sdk/browser_haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace horde {

void BrowserHaptics::PlayLightImpact() {
  ++taps_;
#ifdef __EMSCRIPTEN__
  EM_ASM(
      {
        if (navigator.vibrate) navigator.vibrate($0);
      },
      kTapMilliseconds);
#endif
}

}  // namespace horde
