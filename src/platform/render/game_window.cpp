/*
 * Opens an SDL window with its GL device and drives the engine from it. Run wraps window, engine
 * and renderer in SdlLoopSteps and hands that to RunWindowLoop, which works on the same
 * WindowState that the window's own queries read. Events set request flags in that state, and
 * Frame or TakeScreenshotRequest clears each one as it is served. Offscreen, sizes come from the
 * options, and presenting and pacing are skipped. The destructor releases device, window and SDL
 * video in that order, also when Open gives up halfway.
 */
#include "platform/render/game_window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/render/debug_lines.h"
#include "platform/render/gl_device.h"
#include "platform/render/renderer.h"
#include "platform/render/window_loop.h"
#include "platform/ui/app_icon.h"

namespace horde {

struct GameWindow::Impl {
  SDL_Window* window = nullptr;
  std::unique_ptr<GlDevice> device;
  WindowOptions options;
  bool videoInit = false;
  WindowState state;
  std::vector<std::function<void(const SDL_Event&)>> listeners;
  // Performance counter at the last PaceFrame; 0 makes the next call start afresh.
  uint64_t lastPace = 0;

  uint32_t id() const { return window ? SDL_GetWindowID(window) : 0; }
  void Deliver(const SDL_Event& e) {
    for (auto& l : listeners) l(e);
  }
  // The canvas, every camera and the pointer follow the drawable.
  void ApplyDrawableSize(const GameWindow& w) {
    int dw = 0, dh = 0;
    w.DrawableSize(dw, dh);
    Screen::SetSize(dw, dh, w.pixelScale());
    state.sizeChanged = false;
  }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}

GameWindow::~GameWindow() {
  impl_->device.reset();  // the context goes before its window
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string* error) {
  std::unique_ptr<GameWindow> w(new GameWindow());
  Impl& m = *w->impl_;
  m.options = options;
  // A run that only draws offscreen needs no display: use SDL's offscreen driver unless told.
  if (options.offscreen && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Set only after success, so the destructor stops video on the later early returns but not after
  // a failed start.
  m.videoInit = true;
#ifdef __EMSCRIPTEN__
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);  // WebGL 2
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // everything is drawn into the device's own target
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.offscreen)
    flags |= SDL_WINDOW_HIDDEN;
  else if (options.resizable)
    flags |= SDL_WINDOW_RESIZABLE;
  int ww = options.width, wh = options.height;
  if (!options.offscreen) {
    // Fit a tall portrait window on a shorter desktop, keeping its shape.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && wh > usable.h - 40) {
      // With 1040 usable rows and a 720 x 1280 window, k is 1000 / 1280 = 0.78125 and the window
      // becomes 562 x 1000. The 40 spare rows leave room for the title bar.
      const double k = static_cast<double>(usable.h - 40) / wh;
      ww = static_cast<int>(ww * k);
      wh = static_cast<int>(wh * k);
    }
  }
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
  if (!m.window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  if (!options.offscreen) {
    // The same picture as the desktop entry's icon.
    std::vector<uint8_t> icon = PaintAppIcon(64);
    // The surface borrows the pixels of `icon` without copying them, so the vector has to outlive
    // it.
    if (SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_RGBA32)) {
      SDL_SetWindowIcon(m.window, surface);
      SDL_FreeSurface(surface);
    }
  }
  const int samples = options.samples >= 0 ? options.samples : (options.offscreen ? 0 : 4);
  m.device = GlDevice::Create(m.window, samples, error);
  if (!m.device) return nullptr;
  // The swap interval belongs to the current GL context, so it can be set only once the device has
  // made one.
  if (!options.offscreen) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  m.ApplyDrawableSize(*w);
  Log::Info("render: " + m.device->rendererName() + (options.offscreen ? " (offscreen)" : ""));
  return w;
}

GlDevice& GameWindow::device() {
  return *impl_->device;
}
bool GameWindow::offscreen() const {
  return impl_->options.offscreen;
}

void GameWindow::DrawableSize(int& width, int& height) const {
  if (impl_->options.offscreen) {
    width = impl_->options.width;
    height = impl_->options.height;
    return;
  }
  SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

float GameWindow::pixelScale() const {
  if (impl_->options.offscreen) return 1.0f;
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
  // A window 720 points wide with a 1440 pixel drawable gives 2; a width of zero falls back to 1.
  return w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
}

bool GameWindow::PumpEvents() {
  SDL_Event e;
  // The state sees each event before the listeners do, so a listener that asks the window about
  // focus or quitting gets the new answer. A quit does not end the loop: the events queued behind
  // it are still delivered.
  while (SDL_PollEvent(&e)) {
    impl_->state.Observe(e, impl_->id());
    impl_->Deliver(e);
  }
  return !impl_->state.quit;
}

void GameWindow::AddEventListener(std::function<void(const SDL_Event&)> listener) {
  impl_->listeners.push_back(std::move(listener));
}

void GameWindow::WindowSize(int& width, int& height) const {
  if (impl_->options.offscreen) {
    width = impl_->options.width;
    height = impl_->options.height;
    return;
  }
  SDL_GetWindowSize(impl_->window, &width, &height);
}

bool GameWindow::quitRequested() const {
  return impl_->state.quit;
}
bool GameWindow::focused() const {
  return impl_->state.focused;
}
bool GameWindow::paused() const {
  return !impl_->options.offscreen && impl_->state.paused();
}

bool GameWindow::TakeScreenshotRequest() {
  // Reading clears the request, so several presses between two calls make one screenshot.
  const bool r = impl_->state.screenshotRequested;
  impl_->state.screenshotRequested = false;
  return r;
}

void GameWindow::Present() {
  if (!impl_->options.offscreen) SDL_GL_SwapWindow(impl_->window);
}

// Waits out the rest of the period since the last call, then measures the whole interval, wait
// included. At 60 fps the period is 16.67 ms; after 10 ms of work it sleeps 5 ms and spins for the
// remaining 1.67. A target of zero or less only measures.
double GameWindow::PaceFrame(int targetFps) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  if (impl_->lastPace == 0) impl_->lastPace = now;
  if (targetFps > 0) {
    const double period = 1.0 / targetFps;
    const double elapsed = static_cast<double>(now - impl_->lastPace) / freq;
    if (elapsed < period) {
      const double rest = period - elapsed;
      // SDL_Delay takes whole milliseconds and may wake late, so about one millisecond is left for
      // the exact spin below.
      if (rest > 0.002) SDL_Delay(static_cast<Uint32>((rest - 0.001) * 1000.0));
      while (static_cast<double>(SDL_GetPerformanceCounter() - impl_->lastPace) / freq < period) {
      }
      now = SDL_GetPerformanceCounter();
    }
  }
  const double dt = static_cast<double>(now - impl_->lastPace) / freq;
  // The next period starts here, so time lost to a slow frame is not won back by shortening later
  // ones.
  impl_->lastPace = now;
  return dt;
}

namespace {
std::string ScreenshotName(const std::string& dir) {
  char stamp[32];
  const std::time_t t = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  // The last number tells apart screenshots taken within one second. It is SDL's running
  // millisecond count, not the clock's: 5042 ticks give 42, without padding.
  return (dir.empty() ? std::string(".") : dir) + "/horde-" + stamp + "-" + std::to_string(SDL_GetTicks() % 1000) +
         ".png";
}
}  // namespace

namespace {

class SdlLoopSteps : public WindowLoopSteps {
 public:
  SdlLoopSteps(GameWindow& window, GameWindow::Impl& m, Engine& engine, Renderer& renderer, const RunOptions& options)
      : window_(window), m_(m), engine_(engine), renderer_(renderer), options_(options) {
    last_ = SDL_GetPerformanceCounter();
    // The engine's clock may already have run, so maxSeconds is counted from this point and not
    // from zero.
    startTime_ = engine.clock().time;
  }
  bool NextEvent(SDL_Event& e) override { return SDL_PollEvent(&e) != 0; }
  void Deliver(const SDL_Event& e) override { m_.Deliver(e); }
  bool StopRequested(long long frames) override {
    if (engine_.quitRequested()) return true;
    if (options_.stopRequested && options_.stopRequested()) return true;
    // Negative limits are off, while a limit of 0 is already met before the first frame.
    if (options_.maxFrames >= 0 && frames >= options_.maxFrames) return true;
    return options_.maxSeconds >= 0 && engine_.clock().time - startTime_ >= options_.maxSeconds;
  }
  void Wait() override {
    SDL_Delay(30);
    last_ = SDL_GetPerformanceCounter();  // the pause does not count as frame time
    // Makes PaceFrame start over too; otherwise its next interval would contain the whole pause.
    m_.lastPace = 0;
  }
  void Frame() override {
    // Every frame, not only on resize events: a move to a screen of another density may come
    // without one on some systems, and asking costs two calls.
    m_.ApplyDrawableSize(window_);
    if (m_.state.debugLinesRequested) {
      DebugLines::SetEnabled(!DebugLines::enabled());
      m_.state.debugLinesRequested = false;
    }
    // Taken before the tick, so the next delta spans this tick, any screenshot and the pacing
    // wait: the full round. PaceFrame's own answer is therefore not needed below.
    const uint64_t now = SDL_GetPerformanceCounter();
    engine_.Tick(static_cast<double>(now - last_) / freq_);
    last_ = now;
    if (window_.TakeScreenshotRequest()) renderer_.SaveScreenshot(ScreenshotName(options_.screenshotDir));
    if (!window_.offscreen()) window_.PaceFrame(Time::targetFrameRate());
  }

 private:
  GameWindow& window_;
  GameWindow::Impl& m_;
  Engine& engine_;
  Renderer& renderer_;
  const RunOptions& options_;
  const double freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t last_ = 0;
  double startTime_ = 0;
};

}  // namespace

long long GameWindow::Run(Engine& engine, Renderer& renderer, const RunOptions& options) {
  // A window plays in measured time; offscreen the engine's clock setting is left as the caller
  // chose it.
  if (!impl_->options.offscreen) engine.SetFixedClock(false);
  SdlLoopSteps steps(*this, *impl_, engine, renderer, options);
  if (impl_->options.offscreen) {
    // Offscreen there is no focus to lose: every round is a frame.
    impl_->state.focused = true;
    impl_->state.minimized = false;
  }
  return RunWindowLoop(impl_->state, impl_->id(), steps);
}

}  // namespace horde
