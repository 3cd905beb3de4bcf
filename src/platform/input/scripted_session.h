#pragma once
// Scripted input installed on an engine for as long as this object lives: what tests and the
// autoplay bot use to touch the screen.
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"

namespace horde {

class ScriptedInputSession {
 public:
  explicit ScriptedInputSession(Engine& engine, Vec2 screenSize = {720.0f, 1280.0f})
      : input(screenSize), system(input), engine_(engine) {
    engine_.AddSystem(&system);
  }
  ~ScriptedInputSession() { engine_.RemoveSystem(&system); }
  ScriptedInputSession(const ScriptedInputSession&) = delete;
  ScriptedInputSession& operator=(const ScriptedInputSession&) = delete;

  // A quick tap at `at`: down for one frame, then up, and one more frame for the release to land.
  void Tap(Vec2 at) {
    input.Press(at.x, at.y);
    engine_.RunFrames(1);
    input.Release();
    engine_.RunFrames(1);
  }

  ScriptedInput input;
  InputSystem system;

 private:
  Engine& engine_;
};

}  // namespace horde
