#pragma once
// The rounds of the windowed game, apart from SDL so a test can drive them with made-up events.
// Each round first reads every pending event, paused or not, so focus coming back, the close
// button and a quit signal are seen while the game stands still; then it runs one frame, or,
// while focus is lost or the window is minimised, only waits a little.
#include <cstdint>

union SDL_Event;

namespace horde {

// What the window knows from its events.
struct WindowState {
  bool quit = false;  // the close button, the system's quit, a quit signal turned into SDL_QUIT
  bool focused = true;
  bool minimized = false;
  bool sizeChanged = false;          // the drawable may differ: a resize or a move to another display
  bool screenshotRequested = false;  // F12
  bool debugLinesRequested = false;  // F3, a developer's key: flip the debug lines

  bool paused() const { return !focused || minimized; }
  // `windowId`: the window's SDL id; window events of other windows are ignored.
  void Observe(const SDL_Event& event, uint32_t windowId);
};

class WindowLoopSteps {
 public:
  virtual ~WindowLoopSteps() = default;
  virtual bool NextEvent(SDL_Event& event) = 0;      // the next pending event; false when none is left
  virtual void Deliver(const SDL_Event& event) = 0;  // to the input back end and other listeners
  virtual bool StopRequested(long long frames) = 0;  // a quit signal, the engine, a frame or time limit
  virtual void Wait() = 0;                           // one paused round
  virtual void Frame() = 0;                          // one game frame
};

// Runs rounds until the user quits or StopRequested answers true; returns the frames run.
long long RunWindowLoop(WindowState& state, uint32_t windowId, WindowLoopSteps& steps);

}  // namespace horde
