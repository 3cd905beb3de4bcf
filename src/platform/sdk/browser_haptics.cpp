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
        // Before the first touch on the page the browser refuses, with a console error each time
        // (an autoplay run, a page opened in the background): nothing to feel then anyway.
        const activation = navigator.userActivation;
        if (navigator.vibrate && (!activation || activation.hasBeenActive)) navigator.vibrate($0);
      },
      kTapMilliseconds);
#endif
}

}  // namespace horde
