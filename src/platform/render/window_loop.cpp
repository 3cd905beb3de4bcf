/*
 * Turns SDL events into window state and runs the game loop on it. RunWindowLoop passes each event
 * to Observe before delivering it, then decides whether to stop, wait or run a frame. Observe only
 * raises quit, sizeChanged and the two request flags; it never lowers them.
 */
#include "platform/render/window_loop.h"

#include <SDL2/SDL.h>

#include "platform/core/dev_keys.h"

namespace horde {

void WindowState::Observe(const SDL_Event& e, uint32_t windowId) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      focused = false;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      focused = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != windowId) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
#ifdef __EMSCRIPTEN__
        case SDL_WINDOWEVENT_HIDDEN:  // the page's tab was hidden
#endif
          // Kept apart from focus: a window restored without focus stays paused.
          minimized = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimized = false;
          sizeChanged = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
#if SDL_VERSION_ATLEAST(2, 0, 18)
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // another density, the same size in points
#endif
          sizeChanged = true;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          quit = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      // Holding a key down makes one request, not one per repeat.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F12)
        screenshotRequested = true;
      else if (e.key.keysym.sym == SDLK_F3 && DevKeys::enabled())
        debugLinesRequested = true;
      break;
    default:
      break;
  }
}

long long RunWindowLoop(WindowState& state, uint32_t windowId, WindowLoopSteps& steps) {
  long long frames = 0;
  SDL_Event event;
  for (;;) {
    while (steps.NextEvent(event)) {
      state.Observe(event, windowId);
      steps.Deliver(event);
    }
    // Asked before the pause check, so a paused game can still end. The count covers finished
    // frames: a limit that answers true at 3 lets exactly three run.
    if (state.quit || steps.StopRequested(frames)) break;
    if (state.paused()) {
      steps.Wait();
      // Paused rounds leave the count alone and go back to reading events, which is how focus
      // returns.
      continue;
    }
    steps.Frame();
    ++frames;
  }
  return frames;
}

}  // namespace horde
