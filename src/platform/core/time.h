#pragma once
// Game time (scaled by timeScale) and unscaled time of the current engine. timeScale survives scene
// loads. Headless runs advance every clock by a fixed 1/targetFrameRate per frame.
namespace horde {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static double time();          // game time since start
  static double unscaledTime();  // real time since start (fixed steps when headless)
  static double timeSinceLevelLoad();
  static long long frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace horde
