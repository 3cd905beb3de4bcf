#pragma once
// Sits on each level object: sets up the level's stages, sends the player to the first stage on
// the first tap and turns the completion of the final stage into a win.
#include <string>

#include "platform/core/component.h"

namespace horde {

class GameControl : public Component {
  HORDE_COMPONENT(GameControl, Component)
 public:
  Handle<GameObject> FirstStage;
  // One knob to tune the level: its enemies' health and walking speed and its win reward are
  // multiplied by it (1 leaves the level as written).
  float Difficulty = 1.0f;
  bool IsStarted = false;
  bool IsFinished = false;
  // A stage to begin at instead of FirstStage (the command line's --stage), taken by the first
  // level set up after it is set and then cleared.
  static inline std::string StartStageName;

  void SetUpLevel();
  void StartGame();
  void LevelWin();
  void MoveToNextStage(GameObject*) {}
  void FinishCurrentStage() {}
};

}  // namespace horde
