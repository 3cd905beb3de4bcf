#pragma once
// The game's window (SDL): resizable, portrait 720 x 1280 by default, high-DPI aware, with a GL
// context. Offscreen mode makes a hidden window and draws into a picture of the asked size, so a
// run with no display can still render and save screenshots. The window reads every event, also
// while the game is paused because it has lost focus or is minimised (the time scale is left alone;
// the loop simply stops ticking), so focus coming back and the close button are always seen. It
// keeps the Screen size at its drawable size, saves a screenshot on F12 and, with the developer's
// keys on, toggles debug lines on F3.
#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace horde {

class Engine;
class GlDevice;
class Renderer;

struct WindowOptions {
  int width = 720;
  int height = 1280;
  std::string title = "Horde";
  bool offscreen = false;
  bool resizable = true;
  bool vsync = true;
  int samples = -1;  // multisampling; -1: 4 in a window, none offscreen
};

struct RunOptions {
  long long maxFrames = -1;  // stop after this many frames (-1: no limit)
  double maxSeconds = -1;    // stop after this much game time
  std::string screenshotDir = ".";
  std::function<bool()> stopRequested;  // asked every round, paused or not (a quit signal)
};

class GameWindow {
 public:
  // Null with a message when SDL video or a GL 3.3 context cannot be had.
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string* error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  GlDevice& device();
  bool offscreen() const;
  // The picture size in pixels: the drawable size of the window (high-DPI included) or the
  // offscreen size.
  void DrawableSize(int& width, int& height) const;
  // Drawable pixels per window point (2 on a typical high-DPI screen).
  float pixelScale() const;

  // The window size in points (SDL's mouse coordinates).
  void WindowSize(int& width, int& height) const;

  // Reads pending events and hands each to the listeners; false once the user asked to quit. Run
  // does this every round.
  bool PumpEvents();
  // E.g. the input module's SDL back end (SdlInput::Feed).
  void AddEventListener(std::function<void(const SDL_Event&)> listener);

  bool quitRequested() const;
  bool focused() const;
  // True while the game should not tick: focus lost or minimised (never offscreen).
  bool paused() const;
  // True once after F12 was pressed.
  bool TakeScreenshotRequest();

  void Present();
  // Sleeps so that frames follow `targetFps`; answers the seconds since the previous call.
  double PaceFrame(int targetFps);

  // The windowed game loop (RunWindowLoop): events every round, then, unless paused, the Screen
  // size brought up to date, a tick (the renderer draws and presents), screenshots on request and
  // pacing; the engine's clock is switched to measured time unless offscreen. Returns the number
  // of frames run.
  long long Run(Engine& engine, Renderer& renderer, const RunOptions& options);

  struct Impl;

 private:
  GameWindow();
  std::unique_ptr<Impl> impl_;
};

}  // namespace horde
