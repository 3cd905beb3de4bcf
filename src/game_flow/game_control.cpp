#include "game_flow/game_control.h"

#include <vector>

#include "game_flow/level_control.h"
#include "game_flow/single_stage_manager.h"
#include "platform/core/log.h"
#include "player/character_control.h"

namespace horde {

HORDE_DEFINE_COMPONENT(GameControl)
void GameControl::Describe(TypeBuilder<GameControl>& b) {
  b.Field("FirstStage", &GameControl::FirstStage)
      .Field("IsStarted", &GameControl::IsStarted)
      .Field("IsFinished", &GameControl::IsFinished);
}

void GameControl::SetUpLevel() {
  std::vector<SingleStageManager*> stages;
  gameObject().GetComponentsInChildren<SingleStageManager>(stages);
  for (SingleStageManager* s : stages) s->SetUp();
  if (FirstStage)
    if (auto* first = FirstStage->GetComponent<SingleStageManager>()) first->SetActiveStage();
}

void GameControl::StartGame() {
  if (IsStarted) return;
  IsStarted = true;
  if (CharacterControl::Instance) CharacterControl::Instance->MoveToTarget(FirstStage.Get());
  Log::Info("Start Stage +" + gameObject().name);
}

void GameControl::LevelWin() {
  if (IsFinished) return;
  IsFinished = true;
  Log::Info("Level Completed");
  if (LevelControl::Instance) LevelControl::Instance->WinGame();
}

}  // namespace horde
