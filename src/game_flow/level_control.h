#pragma once
// Scene-wide level controller: picks the level from the stored progress, shows only that level,
// sets up its stages, starts it on the first tap, declares the win or the loss once, stores the
// progress after a win (looping back to the third level after the last), and reloads the scene.
#include <vector>

#include "platform/core/component.h"

namespace horde {

class LevelControl : public Component {
  HORDE_COMPONENT(LevelControl, Component)
 public:
  static LevelControl* Instance;

  bool IsTesting = false;
  Handle<GameObject> TestingLevel;
  Handle<GameObject> ActiveLevelObject;
  bool LevelStarted = false;
  std::vector<Handle<GameObject>> LevelList;
  int CurrentLevel = 0;
  int ActiveLevel = 0;
  bool LevelCompleted = false;
  bool IsWinning = false;
  bool IsLoadingScene = false;

  void CheckFields(FieldCheck& check) const override;
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void WinGame();
  void LoseGame();
  void RevivePlayer() { LevelCompleted = false; }
  void ResetScene();

 private:
  void SetPhysics();
  void SetLevel();
  void StartGame();
  void SaveGame();
  Routine WaitBeforeLoadScene();
};

}  // namespace horde
