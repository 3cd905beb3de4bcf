#pragma once
// The application-wide engine: clocks, the current scene, scene loading by build index or name,
// engine-wide systems (input, renderer, audio, SDKs) and services, and the frame function.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/scene.h"

namespace horde {

// One build of a scene in steps, each a part of what SceneSource::Build does at once. Nothing of the
// scene is live while it is built; the engine runs one or a few steps at the end of a frame.
class SceneBuild {
 public:
  virtual ~SceneBuild() = default;
  // Runs the next step. True once the build is over, complete or failed.
  virtual bool Step(std::string& error) = 0;
  // Whether the step after this one is the last (the one that hands the scene over).
  virtual bool LastStepNext() const = 0;
  virtual bool succeeded() const = 0;
};

// Builds the contents of a scene by build index (scene data, or code in tests). Returns false with
// a message when the scene cannot be built; the engine then keeps the old scene.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int SceneCount() const = 0;
  virtual int IndexOf(const std::string& name) const = 0;  // -1 when unknown
  virtual std::string NameOf(int index) const = 0;
  virtual bool Build(Scene& scene, int index, std::string& error) = 0;
  // The same build in steps, into `scene`; null when this source builds only at once. Until the build
  // is over nothing else loads from the source.
  virtual std::unique_ptr<SceneBuild> BeginBuild(Scene& /*scene*/, int /*index*/) { return nullptr; }
};

// Progress of an asynchronous scene load.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class Engine;
  float progress_ = 0.0f;
  bool done_ = false;
  int index = -1;
  int framesLeft = 0;
};

struct EngineClock {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 1.0f / 60.0f;
  double time = 0;
  double unscaledTime = 0;
  double levelLoadTime = 0;
  long long frameCount = 0;
  float timeScale = 1.0f;
  int targetFrameRate = 60;
  double fixedAccumulator = 0;
  int maxFixedStepsPerFrame = 8;
};

// Where the last frame's time went, in seconds of the steady clock, phase by phase as Tick runs
// them. Always on: a dozen clock reads a frame and no allocation.
struct FrameTimings {
  double physics = 0;  // every fixed step, with the contacts and triggers it delivers
  double navigation = 0;
  double updates = 0;
  double routines = 0;
  double delayedCalls = 0;
  double animators = 0;
  double lateUpdates = 0;
  double render = 0;
  double load = 0;                 // scene loading at the frame's end: the part `loadStep` names
  const char* loadStep = nullptr;  // "build", "build step", "go live", "take down", "load"; null: none
  double total = 0;                // the whole frame, from the first phase to the end of a pending load
  int fixedSteps = 0;
  // The game's own hooks that the engine calls in phases of their own.
  double gameCode() const { return updates + routines + delayedCalls + lateUpdates; }
  // Input, pointer events, first-active hooks, callbacks, tweens, destroys and loads.
  double rest() const { return total - physics - navigation - gameCode() - animators - render; }
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  // Headless runs use a fixed step of 1/targetFrameRate; windowed runs pass measured time.
  void SetFixedClock(bool fixed) { fixedClock_ = fixed; }
  bool fixedClock() const { return fixedClock_; }
  EngineClock& clock() { return clock_; }

  void SetSceneSource(SceneSource* source) { source_ = source; }
  SceneSource* sceneSource() const { return source_; }
  // Builds and starts a scene at once (start-up, tests).
  bool LoadSceneNow(int index, std::string* error = nullptr);
  // Starts a scene built by the caller: fill `build` with objects, then it goes live.
  Scene& StartScene(const std::string& name, const std::function<void(Scene&)>& build);
  // Replaces the current scene at the end of the frame.
  void LoadScene(int index);
  void LoadScene(const std::string& name);
  // Builds the scene at the end of this frame (the current one still running) and replaces the
  // current one with it at the end of the next, so that no one frame carries the whole change; the
  // scene it replaces is taken down at the end of the new one's first frame.
  void LoadSceneOverTwoFrames(int index);
  // Builds a scene in short steps at the ends of the frames to come (the current scene running on),
  // for a LoadSceneOverTwoFrames of the same index later: that one then finds it built but for the
  // last step and starts it at the same frame as it would have. Any other load drops it. The step
  // that hands the scene over waits for that call, so nothing the build adds (assets) is seen early.
  void PrebuildScene(int index);
  // Whether a scene is being built in steps, or the replaced one still being taken down.
  bool prebuilding() const { return prebuild_ != nullptr || prebuildWanted_.has_value(); }
  bool retiring() const { return retired_ != nullptr; }
  std::shared_ptr<AsyncLoad> LoadSceneAsync(int index);
  Scene& scene() { return *scene_; }
  bool hasScene() const { return scene_ != nullptr; }

  // Engine-wide systems (kept across scene loads), called before the scene's own.
  void AddSystem(FrameSystem* system);
  void RemoveSystem(FrameSystem* system);

  // Engine-wide services by type (settings store, audio device, ad network, ...), not owned.
  template <class T>
  void SetService(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* Service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Class-wide state that survives scene loads registers a reset here so tests can start clean.
  static void AddStaticReset(std::function<void()> reset);
  static void ResetStatics();

  // One frame. `realDt` is the measured frame time of a windowed run (ignored with a fixed clock).
  void Tick(double realDt = 0.0);
  void RunFrames(int frames);
  const FrameTimings& lastFrameTimings() const { return timings_; }

  void RequestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  void AdvanceClock(double realDt, int& fixedSteps);
  void PerformPendingLoad();
  bool SwapInScene(int index, std::string* error);
  // A scene built from the source but not yet live, or null (the failure logged).
  std::unique_ptr<Scene> BuildScene(int index, std::string* error);
  // Replaces the current scene with `fresh` and starts it. The scene replaced is taken down at once,
  // or with `retireLater` kept aside (no longer updated or drawn) until the next frame's end.
  void GoLive(std::unique_ptr<Scene> fresh, bool retireLater = false);
  void TakeDownRetired();
  // A slice of the retired scene's teardown; true once it is gone.
  bool TakeDownRetiredSlice();
  double SliceLeft(double most) const;  // seconds of loading work this frame's end may still do
  bool LoadPending() const;
  // Runs the prebuild's steps that may run now (`toEnd`: all of them, else those that fit a short
  // slice, never the last); returns the built scene once over, null while steps are left or when it failed.
  std::unique_ptr<Scene> StepPrebuild(bool toEnd);
  bool StartPrebuild();  // false (the prebuild dropped) when the source cannot build in steps

  EngineClock clock_;
  FrameTimings timings_;
  bool fixedClock_ = true;
  bool quit_ = false;
  SceneSource* source_ = nullptr;
  std::unique_ptr<Scene> scene_;
  std::optional<int> pendingLoad_;
  std::shared_ptr<AsyncLoad> pendingAsync_;
  std::optional<int> pendingSplit_;
  std::unique_ptr<Scene> prepared_;  // built by LoadSceneOverTwoFrames, started at the next frame's end
  std::unique_ptr<Scene> retired_;   // replaced by it, taken down in slices from a frame later
  bool retiredSliced_ = false;       // its first slice has run
  struct Prebuild {
    int index = -1;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuild> steps;  // null: the source builds only at once (done at the load)
    bool over = false;
    std::string error;
  };
  std::unique_ptr<Prebuild> prebuild_;
  std::optional<int> prebuildWanted_;  // asked for this frame (asking allocates nothing)
  const char* loadStep_ = nullptr;     // what the frame-end load did, for the timings
  std::chrono::steady_clock::time_point frameStart_{};
  std::vector<FrameSystem*> systems_;
  std::unordered_map<std::type_index, void*> services_;
  Engine* previous_ = nullptr;
};

}  // namespace horde
