#pragma once
// Runs the engine headless with a fixed step for tests: build a scene in code, start it, advance
// frames or seconds of game time. Modules add their back ends (scripted input, in-memory settings,
// null renderer and audio) through Install().
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace horde::test {

class TestWorld {
 public:
  explicit TestWorld(int targetFrameRate = 60);
  ~TestWorld();

  Engine& engine() { return engine_; }
  Scene& scene() { return engine_.scene(); }

  // Builds objects into a fresh scene (no hooks run while building), then starts it.
  Scene& Start(const std::function<void(Scene&)>& build);
  void Frames(int n) { engine_.RunFrames(n); }
  // Advances whole frames until at least `seconds` of unscaled time have passed.
  void Seconds(double seconds);
  // Advances until `pred` holds or `maxFrames` pass; answers whether it held.
  bool FramesUntil(const std::function<bool()>& pred, int maxFrames = 100000);

 private:
  Engine engine_;
};

}  // namespace horde::test
