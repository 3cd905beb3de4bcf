#pragma once
// The built-in player: plays through the real input path (it only presses, drags and releases the
// scripted pointer). It taps to start, holds the finger down and drags the view towards the nearest
// target of the stage (an enemy, an offered item or road) so the game's own aiming, firing and
// selection do the rest, and restarts the scene when a level ends.
#include "platform/core/frame_system.h"
#include "platform/input/scripted_input.h"

namespace horde {
class GameObject;
}

namespace horde::app {

class Autoplay : public FrameSystem {
 public:
  Autoplay(ScriptedInput& input, int levels) : input_(input), levelsWanted_(levels) {}

  void SampleInput() override;
  void SceneLoaded(Scene& scene) override;
  bool finished() const { return levelsWanted_ > 0 && levelsPlayed_ >= levelsWanted_; }
  void PrintSummary() const;

 private:
  GameObject* PickTarget(Scene& scene) const;
  void Steer(Scene& scene);

  ScriptedInput& input_;
  int levelsWanted_ = 0;
  int levelsPlayed_ = 0;
  int wins_ = 0;
  int losses_ = 0;
  long long sceneFrames_ = 0;
  long long endFrame_ = -1;
  bool started_ = false;
  bool holding_ = false;
  float pointerX_ = 0, pointerY_ = 0;
};

}  // namespace horde::app
