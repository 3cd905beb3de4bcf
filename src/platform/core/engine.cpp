#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace horde {

namespace {
Engine* gCurrent = nullptr;
// Work a frame's end gives a retired scene's teardown, and a prebuild's steps: what is left of a
// few milliseconds after the frame's own work, within bounds, so that a level change stays far
// under a 60 fps frame even on a slow spell (the new scene's first frame, which sets the level up,
// leaves its teardown slice little).
constexpr double kLoadFrameTarget = 0.004;
constexpr double kLeastSlice = 0.0005;
constexpr double kMostSlice = 0.0025;
// A prebuild has the frames of the end screen: it takes less of each.
constexpr double kMostBuildSlice = 0.002;
std::vector<std::function<void()>>& StaticResets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

Engine::Engine() : previous_(gCurrent) {
  gCurrent = this;
}

Engine::~Engine() {
  TakeDownRetired();
  if (prebuild_) {
    gCurrent = this;
    prebuild_.reset();
  }
  if (prepared_) {
    gCurrent = this;
    prepared_.reset();
  }
  if (scene_) {
    gCurrent = this;
    scene_->TearDown();
    scene_.reset();
  }
  gCurrent = previous_;
}

Engine* Engine::Current() {
  return gCurrent;
}

void Engine::AddStaticReset(std::function<void()> reset) {
  StaticResets().push_back(std::move(reset));
}
void Engine::ResetStatics() {
  for (auto& r : StaticResets()) r();
}

void Engine::AddSystem(FrameSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}
void Engine::RemoveSystem(FrameSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

Scene& Engine::StartScene(const std::string& name, const std::function<void(Scene&)>& build) {
  gCurrent = this;
  auto fresh = std::make_unique<Scene>(this, name, -1);
  if (build) build(*fresh);
  std::vector<std::unique_ptr<GameObject>> kept;
  if (scene_) {
    kept = scene_->TakeKeptRoots();
    fresh->TakeDelayedCallsFrom(*scene_);
    scene_->TearDown();
  }
  scene_ = std::move(fresh);
  for (auto& k : kept) scene_->AdoptKeptRoot(std::move(k));
  clock_.levelLoadTime = clock_.time;
  scene_->GoLive();
  for (FrameSystem* s : systems_) s->SceneLoaded(*scene_);
  for (FrameSystem* s : scene_->systems()) s->SceneLoaded(*scene_);
  scene_->ForgetKeptArrivals();
  return *scene_;
}

std::unique_ptr<Scene> Engine::BuildScene(int index, std::string* error) {
  gCurrent = this;
  prebuild_.reset();  // one build from the source at a time
  prebuildWanted_.reset();
  if (!source_) {
    if (error) *error = "no scene source is set";
    Log::Error("LoadScene: no scene source is set");
    return nullptr;
  }
  if (index < 0 || index >= source_->SceneCount()) {
    const std::string msg = "LoadScene: build index " + std::to_string(index) + " is not in the build list";
    if (error) *error = msg;
    Log::Error(msg);
    return nullptr;
  }
  auto fresh = std::make_unique<Scene>(this, source_->NameOf(index), index);
  std::string err;
  if (!source_->Build(*fresh, index, err)) {
    if (error) *error = err;
    Log::Error("LoadScene: " + err);
    return nullptr;
  }
  return fresh;
}

void Engine::GoLive(std::unique_ptr<Scene> fresh, bool retireLater) {
  gCurrent = this;
  TakeDownRetired();
  std::vector<std::unique_ptr<GameObject>> kept;
  if (scene_) {
    kept = scene_->TakeKeptRoots();
    fresh->TakeDelayedCallsFrom(*scene_);
    if (retireLater) {
      // Taking a level's scene down (every object's disable and destroy hooks, then freeing it all)
      // costs as much as starting the next: it waits for the end of the new scene's first frame so
      // the two never share a frame. Nothing runs or draws it meanwhile, and every singleton it
      // holds has been taken over by the new scene's, which its destroy hooks leave alone.
      retired_ = std::move(scene_);
      retiredSliced_ = false;
    } else {
      scene_->TearDown();
      scene_.reset();
    }
  }
  scene_ = std::move(fresh);
  for (auto& k : kept) scene_->AdoptKeptRoot(std::move(k));
  clock_.levelLoadTime = clock_.time;
  scene_->GoLive();
  for (FrameSystem* s : systems_) s->SceneLoaded(*scene_);
  for (FrameSystem* s : scene_->systems()) s->SceneLoaded(*scene_);
  scene_->ForgetKeptArrivals();
}

void Engine::TakeDownRetired() {
  if (!retired_) return;
  gCurrent = this;
  retired_->TearDown();
  retired_.reset();
  retiredSliced_ = false;
}

double Engine::SliceLeft(double most) const {
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart_).count();
  return std::clamp(kLoadFrameTarget - spent, kLeastSlice, most);
}

bool Engine::TakeDownRetiredSlice() {
  if (!retired_) return true;
  gCurrent = this;
  using Clock = std::chrono::steady_clock;
  const double slice = SliceLeft(kMostSlice);
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(slice));
  if (!retired_->TearDownFor(slice)) return false;
  // Then its systems (the physics world is the largest), one at a time while the slice lasts.
  while (Clock::now() < deadline)
    if (!retired_->ReleaseOneSystem()) {
      retired_.reset();
      retiredSliced_ = false;
      return true;
    }
  return false;
}

bool Engine::LoadPending() const {
  return pendingLoad_ || prepared_ || pendingSplit_ || pendingAsync_;
}

void Engine::PrebuildScene(int index) {
  prebuildWanted_ = index;  // taken up at the frame's end, with the rest of the loading work
}

bool Engine::StartPrebuild() {
  gCurrent = this;
  Prebuild& p = *prebuild_;
  // A source that cannot build in steps, or a wrong index: the load builds at once and reports it.
  if (!source_ || p.index < 0 || p.index >= source_->SceneCount()) {
    prebuild_.reset();
    return false;
  }
  p.scene = std::make_unique<Scene>(this, source_->NameOf(p.index), p.index);
  p.steps = source_->BeginBuild(*p.scene, p.index);
  if (!p.steps) {
    prebuild_.reset();
    return false;
  }
  return true;
}

std::unique_ptr<Scene> Engine::StepPrebuild(bool toEnd) {
  gCurrent = this;
  if (!prebuild_->scene && !StartPrebuild()) return nullptr;
  Prebuild& p = *prebuild_;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(SliceLeft(kMostBuildSlice)));
  bool ran = false;
  while (!p.over) {
    if (!toEnd && (p.steps->LastStepNext() || (ran && Clock::now() >= deadline))) break;
    p.over = p.steps->Step(p.error);
    ran = true;
  }
  if (!toEnd) return nullptr;
  std::unique_ptr<Scene> built = p.steps->succeeded() ? std::move(p.scene) : nullptr;
  if (!built) Log::Error("LoadScene: " + p.error);  // where a build at once would have said it
  prebuild_.reset();
  return built;
}

bool Engine::SwapInScene(int index, std::string* error) {
  // Build the new scene first: if it fails, the old one keeps running.
  std::unique_ptr<Scene> fresh = BuildScene(index, error);
  if (!fresh) return false;
  GoLive(std::move(fresh));
  return true;
}

bool Engine::LoadSceneNow(int index, std::string* error) {
  return SwapInScene(index, error);
}

void Engine::LoadScene(int index) {
  pendingLoad_ = index;
}

void Engine::LoadScene(const std::string& name) {
  const int index = source_ ? source_->IndexOf(name) : -1;
  if (index < 0) {
    Log::Error("LoadScene: no scene named '" + name + "' in the build list");
    return;
  }
  pendingLoad_ = index;
}

void Engine::LoadSceneOverTwoFrames(int index) {
  pendingSplit_ = index;
}

std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(int index) {
  auto op = std::make_shared<AsyncLoad>();
  op->index = index;
  op->framesLeft = 1;
  pendingAsync_ = op;
  return op;
}

void Engine::PerformPendingLoad() {
  loadStep_ = nullptr;
  if (prebuildWanted_) {
    if (!prebuild_ || prebuild_->index != *prebuildWanted_) {
      prebuild_ = std::make_unique<Prebuild>();
      prebuild_->index = *prebuildWanted_;
    }
    prebuildWanted_.reset();
  }
  if (retired_) {
    // Its first slice always has the frame to itself, as a whole teardown did; after that a load
    // waiting behind it takes what is left down at once and goes ahead in the same frame.
    if (!retiredSliced_ || !LoadPending()) {
      retiredSliced_ = true;
      loadStep_ = "take down";
      TakeDownRetiredSlice();
      return;  // a change waiting behind it starts at the next frame's end: one heavy step a frame
    }
    TakeDownRetired();
  }
  if (pendingLoad_) {
    const int index = *pendingLoad_;
    pendingLoad_.reset();
    loadStep_ = "load";
    SwapInScene(index, nullptr);
    return;
  }
  if (prepared_) {
    loadStep_ = "go live";
    GoLive(std::move(prepared_), /*retireLater=*/true);
    return;
  }
  if (pendingSplit_) {
    const int index = *pendingSplit_;
    pendingSplit_.reset();
    loadStep_ = "build";
    // What a prebuild of this scene has not done yet is done now; without one, all of it.
    if (prebuild_ && prebuild_->index == index && (prebuild_->scene || StartPrebuild()))
      prepared_ = StepPrebuild(true);
    else
      prepared_ = BuildScene(index, nullptr);
    return;
  }
  if (pendingAsync_) {
    if (pendingAsync_->framesLeft > 0) {
      --pendingAsync_->framesLeft;
      pendingAsync_->progress_ = 0.9f;
      return;
    }
    auto op = std::move(pendingAsync_);
    pendingAsync_.reset();
    loadStep_ = "load";
    SwapInScene(op->index, nullptr);
    op->progress_ = 1.0f;
    op->done_ = true;
    return;
  }
  if (prebuild_ && !prebuild_->over && (!prebuild_->steps || !prebuild_->steps->LastStepNext())) {
    loadStep_ = "build step";
    StepPrebuild(false);
  }
}

void Engine::AdvanceClock(double realDt, int& fixedSteps) {
  const int fps = clock_.targetFrameRate > 0 ? clock_.targetFrameRate : 60;
  double dt = fixedClock_ ? 1.0 / fps : std::clamp(realDt, 0.0, 0.1);
  clock_.unscaledDeltaTime = static_cast<float>(dt);
  clock_.deltaTime = static_cast<float>(dt * clock_.timeScale);
  clock_.time += dt * clock_.timeScale;
  clock_.unscaledTime += dt;
  ++clock_.frameCount;
  fixedSteps = 0;
  if (clock_.timeScale <= 0.0f) return;
  clock_.fixedAccumulator += dt * clock_.timeScale;
  const double step = clock_.fixedDeltaTime;
  // The step is a float and the frame time a double: count a step that is short by a hair, or a
  // 60 fps frame would sometimes run no physics at all.
  const double n = std::floor(clock_.fixedAccumulator / step + 1e-3);
  fixedSteps = static_cast<int>(n);
  clock_.fixedAccumulator -= n * step;
  if (fixedSteps > clock_.maxFixedStepsPerFrame) {
    fixedSteps = clock_.maxFixedStepsPerFrame;
    clock_.fixedAccumulator = 0;
  }
}

// The whole frame, in order. Systems are walked by index: a system made during a phase (the first
// component of its kind created in a hook) joins the list without breaking the walk.
void Engine::Tick(double realDt) {
  gCurrent = this;
  if (!scene_) return;
  using SteadyClock = std::chrono::steady_clock;
  const SteadyClock::time_point frameStart = SteadyClock::now();
  frameStart_ = frameStart;
  SteadyClock::time_point mark = frameStart;
  // Seconds since the previous lap; each phase below is closed by one.
  auto lap = [&mark] {
    const SteadyClock::time_point now = SteadyClock::now();
    const double seconds = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return seconds;
  };
  FrameTimings t;
  int fixedSteps = 0;
  AdvanceClock(realDt, fixedSteps);
  t.fixedSteps = fixedSteps;
  const float dt = clock_.deltaTime;
  const float udt = clock_.unscaledDeltaTime;
  const float fdt = clock_.fixedDeltaTime;
  Scene& s = *scene_;
  auto engineWide = [this](auto&& call) {
    for (size_t i = 0; i < systems_.size(); ++i) call(*systems_[i]);
  };
  auto own = [&s](auto&& call) {
    for (size_t i = 0; i < s.systems().size(); ++i) call(*s.systems()[i]);
  };

  engineWide([](FrameSystem& sys) { sys.SampleInput(); });
  engineWide([&](FrameSystem& sys) { sys.PointerEvents(s); });
  own([&](FrameSystem& sys) { sys.PointerEvents(s); });
  s.RunPendingStarts();
  lap();
  for (int i = 0; i < fixedSteps; ++i) {
    engineWide([&](FrameSystem& sys) { sys.FixedStep(s, fdt); });
    own([&](FrameSystem& sys) { sys.FixedStep(s, fdt); });
  }
  t.physics = lap();
  own([&](FrameSystem& sys) { sys.Navigation(s, dt); });
  t.navigation = lap();
  s.RunUpdates();
  t.updates = lap();
  s.RunRoutines();
  t.routines = lap();
  s.RunDelayedCalls();
  t.delayedCalls = lap();
  engineWide([&](FrameSystem& sys) { sys.Callbacks(s); });
  own([&](FrameSystem& sys) { sys.Tweens(s, dt, udt); });
  lap();
  own([&](FrameSystem& sys) { sys.Animators(s, dt, udt); });
  t.animators = lap();
  s.RunLateUpdates();
  t.lateUpdates = lap();
  engineWide([&](FrameSystem& sys) { sys.Render(s); });
  own([&](FrameSystem& sys) { sys.Render(s); });
  t.render = lap();
  s.FlushDestroys();
  lap();
  const bool loadWork = retired_ || prebuild_ || prebuildWanted_ || LoadPending();
  if (loadWork)
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LoadWork(true);
  PerformPendingLoad();
  if (loadWork)
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LoadWork(false);
  t.load = lap();
  t.loadStep = loadStep_;
  t.total = std::chrono::duration<double>(SteadyClock::now() - frameStart).count();
  timings_ = t;
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames && !quit_; ++i) Tick();
}

// ---- Time ----

namespace {
EngineClock& Clock() {
  static EngineClock fallback;
  return gCurrent ? gCurrent->clock() : fallback;
}
}  // namespace

float Time::deltaTime() {
  return Clock().deltaTime;
}
float Time::unscaledDeltaTime() {
  return Clock().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return Clock().fixedDeltaTime;
}
double Time::time() {
  return Clock().time;
}
double Time::unscaledTime() {
  return Clock().unscaledTime;
}
double Time::timeSinceLevelLoad() {
  return Clock().time - Clock().levelLoadTime;
}
long long Time::frameCount() {
  return Clock().frameCount;
}
float Time::timeScale() {
  return Clock().timeScale;
}
void Time::SetTimeScale(float scale) {
  Clock().timeScale = std::max(0.0f, scale);
}
int Time::targetFrameRate() {
  return Clock().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
  Clock().targetFrameRate = fps;
}

}  // namespace horde
