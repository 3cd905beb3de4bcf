/*
 * Runs one stage of a level as a small state machine driven by delayed calls. SetUp gathers and
 * hides the contents and picks the first status; SetActiveStage readies the enemies while the
 * stage before is being played, and StartStage begins play on arrival. Kills, a picked item or a
 * picked road then lead to MoveToNextStatus, which steps through the statuses and passes over
 * empty ones. StageFinished ends the chain by winning the level or sending the player to
 * NextStageTG, so that handle must hold the chosen road's stage by then.
 */
#include "game_flow/single_stage_manager.h"

#include "combat/enemy_behavior.h"
#include "feedback/effect_control.h"
#include "game_flow/game_control.h"
#include "game_flow/level_flow_checks.h"
#include "game_flow/road_selection.h"
#include "game_flow/stage_item.h"
#include "platform/core/log.h"
#include "player/character_control.h"

namespace horde {

namespace {
constexpr int kInteractiveLayer = 16;

// An empty handle reads as (0, 0, 0), which a caller cannot tell from a marker placed there; code
// that depends on a marker has to test the handle itself, as CheckStageAim does.
Vec3 PositionOf(const Handle<GameObject>& h) {
  return h ? h->transform().position() : Vec3{0, 0, 0};
}
}  // namespace

HORDE_DEFINE_COMPONENT(SingleStageManager)
void SingleStageManager::CheckFields(FieldCheck& check) const {
  CheckStageFlow(*this, check);
}

void SingleStageManager::Describe(TypeBuilder<SingleStageManager>& b) {
  // The two Op names are the same texts that Invoke is given below, so a renamed method needs its
  // Op and its Invoke calls changed together.
  b.Field("StageStatus", &SingleStageManager::StageStatus)
      .Field("IsFinalStage", &SingleStageManager::IsFinalStage)
      .Field("EnemyList", &SingleStageManager::EnemyList)
      .Field("RoadSelectionList", &SingleStageManager::RoadSelectionList)
      .Field("ItemsToPickList", &SingleStageManager::ItemsToPickList)
      .Field("NextStageTG", &SingleStageManager::NextStageTG)
      .Field("MoveTG", &SingleStageManager::MoveTG)
      .Field("LookTarget", &SingleStageManager::LookTarget)
      .Field("LeftLimit", &SingleStageManager::LeftLimit)
      .Field("RightLimit", &SingleStageManager::RightLimit)
      .Field("IsCleared", &SingleStageManager::IsCleared)
      .Field("StageStarted", &SingleStageManager::StageStarted)
      .Op("MoveToNextStatus", &SingleStageManager::MoveToNextStatus)
      .Op("StageFinished", &SingleStageManager::StageFinished);
}

const char* SingleStageManager::StatusName(SType status) {
  switch (status) {
    case SType::ShootingEnemy:
      return "ShootingEnemy";
    case SType::PickingItems:
      return "PickingItems";
    case SType::ChoosingRoad:
      return "ChoosingRoad";
  }
  // Reached only by a value outside the three enumerators. The names above match those HORDE_ENUM
  // gives in the header.
  return "?";
}

void SingleStageManager::SetUp() {
  // Contents are gathered over a snapshot first: hiding an object must not skip its siblings.
  std::vector<EnemyBehavior*> enemies;
  gameObject().GetComponentsInChildren<EnemyBehavior>(enemies);
  for (EnemyBehavior* e : enemies) {
    EnemyList.emplace_back(&e->gameObject());
    e->gameObject().SetActive(false);
  }
  std::vector<RoadSelection*> roads;
  gameObject().GetComponentsInChildren<RoadSelection>(roads);
  for (RoadSelection* r : roads) {
    RoadSelectionList.emplace_back(&r->gameObject());
    r->gameObject().SetLayer(kInteractiveLayer);
    r->gameObject().SetActive(false);
  }
  std::vector<StageItem*> items;
  gameObject().GetComponentsInChildren<StageItem>(items);
  for (StageItem* i : items) {
    ItemsToPickList.emplace_back(&i->gameObject());
    i->gameObject().SetLayer(kInteractiveLayer);
    i->gameObject().SetActive(false);
  }
  // The markers are hidden but stay in use: the getters at the end of the file still read their
  // positions.
  for (Handle<GameObject>* marker : {&MoveTG, &LookTarget, &LeftLimit, &RightLimit})
    if (*marker) (*marker)->SetActive(false);
  SetStageStatus();
}

// The first non-empty list decides, in playing order: a stage with no enemies, three items and two
// roads starts at PickingItems. With all three lists empty the status keeps its value, by default
// ShootingEnemy, and StartStage then runs through the empty statuses.
void SingleStageManager::SetStageStatus() {
  if (!EnemyList.empty())
    StageStatus = SType::ShootingEnemy;
  else if (!ItemsToPickList.empty())
    StageStatus = SType::PickingItems;
  else if (!RoadSelectionList.empty())
    StageStatus = SType::ChoosingRoad;
}

// Shows the enemies and calls their SetUp, but not their SetActive, which waits for
// SetStageBehavior when the player arrives. StageStarted stays false, so a kill made in between
// only shortens the list.
void SingleStageManager::SetActiveStage() {
  for (size_t i = 0; i < EnemyList.size(); ++i) {
    GameObject* enemy = EnemyList[i].Get();
    if (!enemy) continue;
    enemy->SetActive(true);
    if (auto* e = enemy->GetComponent<EnemyBehavior>()) e->SetUp();
  }
}

void SingleStageManager::StartStage() {
  if (StageStarted) return;
  // Set before the behaviour runs, because RemoveEnemy moves the stage on only once this is true.
  // It also makes a second arrival do nothing.
  StageStarted = true;
  SetStageBehavior();
  PrePareNextStageStage();
}

void SingleStageManager::SetStageBehavior() {
  switch (StageStatus) {
    case SType::ShootingEnemy:
      // A stage with no enemy left moves on as if its last enemy had just died: a designer's empty
      // stage (a corridor), or one whose enemies were all killed before the player got there (a
      // barrel blast from the stage before), which must wait for the player to arrive.
      if (EnemyList.empty()) Invoke("MoveToNextStatus", 1.0f);
      // The size is read again on each round and the handle fetched by index, so a change to the
      // list during these calls cannot leave a dangling iterator, as RemoveEnemy's erase would.
      for (size_t i = 0; i < EnemyList.size(); ++i) {
        GameObject* enemy = EnemyList[i].Get();
        if (!enemy) continue;
        enemy->SetActive(true);
        if (auto* e = enemy->GetComponent<EnemyBehavior>()) e->SetActive();
      }
      break;
    case SType::PickingItems:
      // An empty status is skipped at once by calling back into MoveToNextStatus, which has
      // already stored the new status. With no items and no roads, one call therefore runs from
      // ShootingEnemy to ChoosingRoad and schedules StageFinished.
      if (ItemsToPickList.empty()) {
        MoveToNextStatus();
      } else {
        for (auto& item : ItemsToPickList)
          if (item) item->SetActive(true);
      }
      break;
    case SType::ChoosingRoad:
      if (RoadSelectionList.empty()) {
        MoveToNextStatus();
      } else {
        for (auto& road : RoadSelectionList)
          if (road) road->SetActive(true);
      }
      break;
  }
}

void SingleStageManager::ActivateStageOf(GameObject* stageObject) {
  if (!stageObject) return;
  if (auto* stage = stageObject->GetComponent<SingleStageManager>()) stage->SetActiveStage();
}

void SingleStageManager::PrePareNextStageStage() {
  // With roads on offer the choice is still open, so the stage behind each road is readied and
  // NextStageTG is left alone. Without roads the single successor is readied, unless this stage is
  // the last.
  if (!RoadSelectionList.empty()) {
    for (auto& road : RoadSelectionList) {
      if (!road) continue;
      if (auto* r = road->GetComponent<RoadSelection>()) ActivateStageOf(r->GetNextStage());
    }
  } else if (!IsFinalStage) {
    ActivateStageOf(NextStageTG.Get());
  }
}

void SingleStageManager::RemoveEnemy(GameObject* enemy) {
  // The list counts only while enemies are the stage's concern; once the status has moved on, a
  // late report must not schedule another step.
  if (StageStatus != SType::ShootingEnemy) return;
  for (auto it = EnemyList.begin(); it != EnemyList.end(); ++it)
    if (it->Get() == enemy) {
      EnemyList.erase(it);
      break;
    }
  // Before the player arrives the stage only keeps count; StartStage moves it on.
  if (EnemyList.empty() && StageStarted) Invoke("MoveToNextStatus", 1.0f);
}

// One pick ends the choice: every item of the stage is hidden, the picked one included. The taken
// reward's flight does not depend on its object staying visible.
void SingleStageManager::ItemPicked() {
  for (auto& item : ItemsToPickList) {
    if (!item) continue;
    if (auto* i = item->GetComponent<StageItem>()) i->TurnOffItem();
  }
  Invoke("MoveToNextStatus", 0.5f);
}

void SingleStageManager::RoadPicked(GameObject* newStage) {
  // Stored before the delayed steps, since StageFinished reads it about a second later: 0.5 s to
  // MoveToNextStatus, then 0.5 s more.
  NextStageTG = Handle<GameObject>(newStage);
  for (auto& road : RoadSelectionList) {
    if (!road) continue;
    if (auto* r = road->GetComponent<RoadSelection>()) r->TurnOffItem();
  }
  Invoke("MoveToNextStatus", 0.5f);
}

void SingleStageManager::MoveToNextStatus() {
  switch (StageStatus) {
    case SType::ShootingEnemy:
      StageStatus = SType::PickingItems;
      // May run on through empty statuses before it returns. StageFinished is only scheduled
      // there, so the money below is still collected before the player is sent on. For a stage
      // with neither items nor roads the end comes 1.5 s after the last kill: 1 s from RemoveEnemy
      // and 0.5 s from ChoosingRoad.
      SetStageBehavior();
      // Money dropped by the stage's enemies flies to the counter.
      if (EffectControl::Instance) EffectControl::Instance->CollectMoneyInStage();
      break;
    case SType::PickingItems:
      StageStatus = SType::ChoosingRoad;
      SetStageBehavior();
      break;
    case SType::ChoosingRoad:
      Invoke("StageFinished", 0.5f);
      break;
  }
}

void SingleStageManager::StageFinished() {
  // Lets the win or the move happen once per stage, however often the call arrives.
  if (IsCleared) return;
  IsCleared = true;
  (LogLine() << "Stage + " << StatusName(StageStatus) << "Finish").Info();
  if (CharacterControl::Instance) CharacterControl::Instance->SetFireReady(false);
  if (IsFinalStage) {
    if (auto* level = GetComponentInParent<GameControl>(true)) level->LevelWin();
  } else if (CharacterControl::Instance) {
    CharacterControl::Instance->MoveToTarget(NextStageTG.Get());
  }
}

Vec3 SingleStageManager::ReturnLookTG() const {
  return PositionOf(LookTarget);
}
Vec3 SingleStageManager::GetLeftLimit() const {
  return PositionOf(LeftLimit);
}
Vec3 SingleStageManager::GetRightLimit() const {
  return PositionOf(RightLimit);
}
Vec3 SingleStageManager::GetMoveTG() const {
  return PositionOf(MoveTG);
}

}  // namespace horde
