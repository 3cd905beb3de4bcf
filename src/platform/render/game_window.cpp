#include "platform/render/game_window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/debug_lines.h"
#include "platform/render/gl_device.h"
#include "platform/render/renderer.h"

namespace horde {

struct GameWindow::Impl {
  SDL_Window* window = nullptr;
  std::unique_ptr<GlDevice> device;
  WindowOptions options;
  bool videoInit = false;
  bool quit = false;
  bool focused = true;
  bool minimized = false;
  bool screenshotRequested = false;
  std::function<void()> pump;
  std::vector<std::function<void(const SDL_Event&)>> listeners;
  uint64_t lastPace = 0;

  static int Watch(void* self, SDL_Event* e) {
    static_cast<Impl*>(self)->Observe(*e);
    return 1;
  }
  void Observe(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        focused = false;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        focused = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != SDL_GetWindowID(window)) break;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          focused = false;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          focused = true;
        else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          minimized = true;
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          minimized = false;
#ifdef __EMSCRIPTEN__
        else if (e.window.event == SDL_WINDOWEVENT_HIDDEN)  // the page's tab was hidden
          minimized = true;
#endif
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          quit = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F12)
          screenshotRequested = true;
        else if (e.key.keysym.sym == SDLK_F3)
          DebugLines::SetEnabled(!DebugLines::enabled());
        break;
      default:
        break;
    }
  }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}

GameWindow::~GameWindow() {
  SDL_DelEventWatch(&Impl::Watch, impl_.get());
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
  const int samples = options.samples >= 0 ? options.samples : (options.offscreen ? 0 : 4);
  m.device = GlDevice::Create(m.window, samples, error);
  if (!m.device) return nullptr;
  if (!options.offscreen) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  SDL_AddEventWatch(&Impl::Watch, &m);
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
  return w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
}

bool GameWindow::PumpEvents() {
  if (impl_->pump) {
    impl_->pump();
  } else {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      for (auto& l : impl_->listeners) l(e);
  }
  return !impl_->quit;
}

void GameWindow::SetEventPump(std::function<void()> pump) {
  impl_->pump = std::move(pump);
}
void GameWindow::AddEventListener(std::function<void(const SDL_Event&)> listener) {
  impl_->listeners.push_back(std::move(listener));
}

bool GameWindow::quitRequested() const {
  return impl_->quit;
}
bool GameWindow::focused() const {
  return impl_->focused;
}
bool GameWindow::paused() const {
  return !impl_->options.offscreen && (!impl_->focused || impl_->minimized);
}

bool GameWindow::TakeScreenshotRequest() {
  const bool r = impl_->screenshotRequested;
  impl_->screenshotRequested = false;
  return r;
}

void GameWindow::Present() {
  if (!impl_->options.offscreen) SDL_GL_SwapWindow(impl_->window);
}

double GameWindow::PaceFrame(int targetFps) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  if (impl_->lastPace == 0) impl_->lastPace = now;
  if (targetFps > 0) {
    const double period = 1.0 / targetFps;
    const double elapsed = static_cast<double>(now - impl_->lastPace) / freq;
    if (elapsed < period) {
      const double rest = period - elapsed;
      if (rest > 0.002) SDL_Delay(static_cast<Uint32>((rest - 0.001) * 1000.0));
      while (static_cast<double>(SDL_GetPerformanceCounter() - impl_->lastPace) / freq < period) {
      }
      now = SDL_GetPerformanceCounter();
    }
  }
  const double dt = static_cast<double>(now - impl_->lastPace) / freq;
  impl_->lastPace = now;
  return dt;
}

namespace {
std::string ScreenshotName(const std::string& dir) {
  char stamp[32];
  const std::time_t t = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  return (dir.empty() ? std::string(".") : dir) + "/horde-" + stamp + "-" + std::to_string(SDL_GetTicks() % 1000) +
         ".png";
}
}  // namespace

long long GameWindow::Run(Engine& engine, Renderer& renderer, const RunOptions& options) {
  const bool measured = !impl_->options.offscreen;
  if (measured) engine.SetFixedClock(false);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t last = SDL_GetPerformanceCounter();
  const double startTime = engine.clock().time;
  long long frames = 0;
  while (!engine.quitRequested()) {
    if (!PumpEvents()) break;
    if (paused()) {
      SDL_Delay(30);
      last = SDL_GetPerformanceCounter();  // the pause does not count as frame time
      impl_->lastPace = 0;
      continue;
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    engine.Tick(static_cast<double>(now - last) / freq);
    last = now;
    ++frames;
    if (TakeScreenshotRequest()) renderer.SaveScreenshot(ScreenshotName(options.screenshotDir));
    if (options.maxFrames >= 0 && frames >= options.maxFrames) break;
    if (options.maxSeconds >= 0 && engine.clock().time - startTime >= options.maxSeconds) break;
    if (measured) PaceFrame(Time::targetFrameRate());
  }
  return frames;
}

}  // namespace horde
