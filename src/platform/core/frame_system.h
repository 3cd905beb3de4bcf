#pragma once
// A module's share of the frame. The engine's frame function calls every system at its phase;
// see Engine::Tick for the order.
namespace horde {

class Scene;

class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void SampleInput() {}
  virtual void PointerEvents(Scene&) {}
  virtual void FixedStep(Scene&, float /*fixedDt*/) {}
  virtual void Navigation(Scene&, float /*dt*/) {}
  virtual void Callbacks(Scene&) {}
  virtual void Tweens(Scene&, float /*dt*/, float /*unscaledDt*/) {}
  virtual void Animators(Scene&, float /*dt*/, float /*unscaledDt*/) {}
  virtual void Render(Scene&) {}
  // After every object of a newly loaded scene has run its creation hooks.
  virtual void SceneLoaded(Scene&) {}
  // Engine-wide systems only: around the scene-loading work at a frame's end (a build step, a
  // start, a teardown slice), in the frames that have some; what it costs belongs to the change.
  virtual void LoadWork(bool starting) { (void)starting; }
};

}  // namespace horde
