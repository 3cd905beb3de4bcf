/*
 * Puts engine statics, random seed and clock into a known state, then moves time on by whole
 * ticks.
 */
#include "test_world.h"

#include <cmath>

namespace horde::test {

TestWorld::TestWorld(int targetFrameRate) {
  Engine::ResetStatics();
  Random::Seed(12345);
  engine_.SetFixedClock(true);
  engine_.clock().targetFrameRate = targetFrameRate;
  Log::SetConsoleEnabled(false);
  Log::StartCapture();
}

TestWorld::~TestWorld() {
  Log::StopCapture();
  Log::SetConsoleEnabled(true);
}

Scene& TestWorld::Start(const std::function<void(Scene&)>& build) {
  return engine_.StartScene("test", build);
}

void TestWorld::Seconds(double seconds) {
  // The nanosecond taken off keeps a sum of steps that rounds just short of the target from
  // costing an extra frame.
  const double end = engine_.clock().unscaledTime + seconds - 1e-9;
  while (engine_.clock().unscaledTime < end) engine_.Tick();
}

bool TestWorld::FramesUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    engine_.Tick();
  }
  // Catches a predicate made true by the last tick.
  return pred();
}

}  // namespace horde::test
