#pragma once
// One stage of a level: gathers its enemies, reward items and roads, runs through its three
// statuses in order, prepares the next stage's enemies while it is played, and then sends the player
// on or wins the level.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace horde {

class SingleStageManager : public Component {
  HORDE_COMPONENT(SingleStageManager, Component)
 public:
  void CheckFields(FieldCheck& check) const override;
  enum class SType { ShootingEnemy = 0, PickingItems = 1, ChoosingRoad = 2 };

  SType StageStatus = SType::ShootingEnemy;
  bool IsFinalStage = false;
  std::vector<Handle<GameObject>> EnemyList;
  std::vector<Handle<GameObject>> RoadSelectionList;
  std::vector<Handle<GameObject>> ItemsToPickList;
  Handle<GameObject> NextStageTG;
  Handle<GameObject> MoveTG;
  Handle<GameObject> LookTarget;
  Handle<GameObject> LeftLimit;
  Handle<GameObject> RightLimit;
  bool IsCleared = false;
  bool StageStarted = false;

  void SetUp();
  void SetActiveStage();
  void StartStage();
  void PlayerReachedStage() { StartStage(); }
  void RemoveEnemy(GameObject* enemy);
  void ItemPicked();
  void RoadPicked(GameObject* newStage);
  void MoveToNextStatus();
  void StageFinished();

  Vec3 ReturnLookTG() const;
  Vec3 GetLeftLimit() const;
  Vec3 GetRightLimit() const;
  Vec3 GetMoveTG() const;
  const std::vector<Handle<GameObject>>& GetEnemiesList() const { return EnemyList; }

  static const char* StatusName(SType status);

 private:
  void SetStageStatus();
  void SetStageBehavior();
  void PrePareNextStageStage();
  static void ActivateStageOf(GameObject* stageObject);
};

}  // namespace horde

HORDE_ENUM(horde::SingleStageManager::SType, {{"ShootingEnemy", 0}, {"PickingItems", 1}, {"ChoosingRoad", 2}})
