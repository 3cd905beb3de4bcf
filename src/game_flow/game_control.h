#pragma once
// Sits on each level object: sets up the level's stages, sends the player to the first stage on
// the first tap and turns the completion of the final stage into a win.
#include "platform/core/component.h"

namespace horde {

class GameControl : public Component {
  HORDE_COMPONENT(GameControl, Component)
 public:
  Handle<GameObject> FirstStage;
  bool IsStarted = false;
  bool IsFinished = false;

  void SetUpLevel();
  void StartGame();
  void LevelWin();
  void MoveToNextStage(GameObject*) {}
  void FinishCurrentStage() {}
};

}  // namespace horde
