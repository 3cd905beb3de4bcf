#ifdef __EMSCRIPTEN__
#include "app/web_loop.h"

#include <emscripten.h>

#include <cstdio>
#include <utility>

namespace horde::app {

namespace {
WebLoop g_loop;
bool g_over = false;

long long g_frames = 0;

void OneAnimationFrame() {
  if (g_over) return;
  const double start = emscripten_get_now();
  do {
    ++g_frames;
    if (!g_loop.frame()) {
      g_over = true;
      emscripten_cancel_main_loop();
      if (g_loop.done) g_loop.done();
      std::fflush(stdout);
      EM_ASM({
        if (Module.hordeRunOver) Module.hordeRunOver();
      });
      return;
    }
  } while (g_loop.budgetMs > 0 && emscripten_get_now() - start < g_loop.budgetMs);
  // The page shows the game once the first frame is drawn, and its tests count frames.
  EM_ASM(
      {
        if (Module.hordeFrame) Module.hordeFrame($0);
      },
      static_cast<double>(g_frames));
}
}  // namespace

void RunWebLoop(WebLoop loop) {
  g_loop = std::move(loop);
  // 0 frames per second: follow the browser's animation frames (paused while the tab is hidden).
  emscripten_set_main_loop(&OneAnimationFrame, 0, 1);
  __builtin_unreachable();
}

double WebNow() {
  return emscripten_get_now() / 1000.0;
}

}  // namespace horde::app
#endif
