#pragma once
// The browser's game loop. A page may not loop forever: the browser calls us once per animation
// frame instead, and main() never returns (its locals stay alive for the loop).
#include <functional>

namespace horde::app {

struct WebLoop {
  // Runs one frame; false once the run is over.
  std::function<bool()> frame;
  // Runs once after the last frame (the run's summary).
  std::function<void()> done;
  // Frames run per animation frame for as long as this many milliseconds allow; 0 runs one. A
  // run with no picture to show (headless autoplay) uses it to go faster than the display.
  double budgetMs = 0;
};

// Hands the loop to the browser; does not return.
[[noreturn]] void RunWebLoop(WebLoop loop);

// Seconds since the page started, from the browser's clock.
double WebNow();

}  // namespace horde::app
