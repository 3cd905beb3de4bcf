// The stage status machine, its timings, roads and the level's set-up, on small scenes built in code.
#include <gtest/gtest.h>

#include "combat/enemy_behavior.h"
#include "game_flow/game_control.h"
#include "game_flow/road_selection.h"
#include "game_flow/single_stage_manager.h"
#include "player/character_control.h"
#include "test_world.h"

namespace horde {

// A stand-in enemy that records what the stage asks of it.
class FlowEnemy : public EnemyBehavior {
  // A plain enemy would bring animators and attacks into these tests. The overrides here are empty
  // or just count, apart from Die, so the tests watch only what the stage does.
  HORDE_COMPONENT(FlowEnemy, EnemyBehavior)
 public:
  // Counters rather than flags, so that a stage preparing or starting the same enemy twice fails a
  // check for 1.
  int setUps = 0;
  int starts = 0;
  void SetUp() override { ++setUps; }
  void SetActive() override { ++starts; }
  void SetAnimator() override {}
  void AttackBehavior() override {}
  void TurnToCrawl() override {}
  void DieBehavior() override {}
  void SetHitReaction(const std::string&) override {}
  void GetHit(float) override {}
  void PlayRoarSound() override {}
  void PlayAttackSound() override {}
  void Die() override {
    IsDead = true;
    // The enemy reports its own death by climbing to the stage it was created under. This is what
    // shortens EnemyList and, on the last kill, sets the stage's one-second wait going.
    GetComponentInParent<SingleStageManager>(true)->RemoveEnemy(&gameObject());
  }
  void HitCharacter() override {}
};
HORDE_DEFINE_COMPONENT(FlowEnemy)
void FlowEnemy::Describe(TypeBuilder<FlowEnemy>&) {}

namespace {

using SType = SingleStageManager::SType;

struct StageFlowTest : ::testing::Test {
  test::TestWorld world;
  GameObject* level = nullptr;
  CharacterControl* player = nullptr;

  // Call this only inside the StartScene callback, because the new stage is parented to `level`,
  // which StartScene creates just before. The enemies and roads become children of the stage but
  // are not put in its lists here; the tests run SetUp or SetUpLevel before reading those.
  SingleStageManager* AddStage(Scene& s, const char* name, int enemies, int roads = 0) {
    GameObject* stage = s.CreateObject(name, level);
    auto* sm = stage->AddComponent<SingleStageManager>();
    for (int i = 0; i < enemies; ++i) s.CreateObject("Zombie", stage)->AddComponent<FlowEnemy>();
    for (int i = 0; i < roads; ++i) s.CreateObject("Road " + std::to_string(i), stage)->AddComponent<RoadSelection>();
    // Separate marker objects for the four handles, so that hiding or moving one of them cannot
    // affect another.
    for (auto* marker : {&sm->MoveTG, &sm->LookTarget, &sm->LeftLimit, &sm->RightLimit})
      *marker = Handle<GameObject>(s.CreateObject("Marker", stage));
    return sm;
  }
  // The player and the level with its GameControl exist before `stages` runs. Tests fill their own
  // stage pointers by reference inside the callback and use them once this returns.
  void StartScene(const std::function<void(Scene&)>& stages) {
    world.Start([&](Scene& s) {
      player = s.CreateObject("Player")->AddComponent<CharacterControl>();
      level = s.CreateObject("Level 1");
      level->AddComponent<GameControl>();
      stages(s);
    });
  }
  // Returns a snapshot of raw pointers, so indices taken from it stay valid while deaths shrink
  // EnemyList. Handles are followed without a null check.
  static std::vector<FlowEnemy*> EnemiesOf(SingleStageManager* sm) {
    std::vector<FlowEnemy*> out;
    for (auto& h : sm->EnemyList) out.push_back(h->GetComponent<FlowEnemy>());
    return out;
  }
};

TEST_F(StageFlowTest, SetUpHidesContentsAndMarkersAndPlacesOnlyTheFirstStage) {
  SingleStageManager *first = nullptr, *second = nullptr;
  StartScene([&](Scene& s) {
    first = AddStage(s, "Stage 1", 3);
    second = AddStage(s, "Stage 2", 2, 1);
    first->NextStageTG = Handle<GameObject>(&second->gameObject());
    level->GetComponent<GameControl>()->FirstStage = Handle<GameObject>(&first->gameObject());
  });
  // The stages' own SetUp is not called by the test: the filled lists of both stages below come
  // from this one call on the level.
  level->GetComponent<GameControl>()->SetUpLevel();
  ASSERT_EQ(first->EnemyList.size(), 3u);
  ASSERT_EQ(second->RoadSelectionList.size(), 1u);
  EXPECT_EQ(second->RoadSelectionList[0]->layer(), 16);
  EXPECT_FALSE(second->RoadSelectionList[0]->activeSelf());
  EXPECT_FALSE(first->MoveTG->activeSelf());
  for (FlowEnemy* e : EnemiesOf(first)) {
    EXPECT_TRUE(e->gameObject().activeSelf()) << "first stage enemies are placed";
    EXPECT_EQ(e->setUps, 1);
  }
  for (FlowEnemy* e : EnemiesOf(second)) EXPECT_FALSE(e->gameObject().activeSelf());
  EXPECT_EQ(first->StageStatus, SType::ShootingEnemy);
}

TEST_F(StageFlowTest, LastKillPassesThroughBothStatusesAfterOneSecondAndFinishesHalfASecondLater) {
  SingleStageManager *first = nullptr, *second = nullptr;
  StartScene([&](Scene& s) {
    first = AddStage(s, "Stage 1", 2);
    second = AddStage(s, "Stage 2", 1);
    first->NextStageTG = Handle<GameObject>(&second->gameObject());
  });
  // Both stages are set up before the first one starts, because starting it prepares the enemies
  // of the next.
  first->SetUp();
  second->SetUp();
  first->SetActiveStage();
  first->StartStage();
  first->StartStage();  // repeats are ignored
  // Taken before the first death, since Die removes the enemy from EnemyList and enemies[1] would
  // otherwise shift.
  auto enemies = EnemiesOf(first);
  EXPECT_EQ(enemies[0]->starts, 1);
  EXPECT_EQ(EnemiesOf(second)[0]->setUps, 1) << "the next stage is prepared when this one starts";
  enemies[0]->Die();
  // Twice the one-second wait, so a countdown wrongly begun by the first kill would already have
  // changed the status.
  world.Seconds(2.0);
  EXPECT_EQ(first->StageStatus, SType::ShootingEnemy) << "one enemy is still alive";
  // Set to true so that the false at the end shows that finishing the stage took the permission
  // away.
  player->AllowedToFire = true;
  enemies[1]->Die();
  // At 60 frames a second, 59 frames end just short of the one-second wait and the next frame
  // completes it.
  world.Frames(59);
  EXPECT_EQ(first->StageStatus, SType::ShootingEnemy);
  world.Frames(1);
  EXPECT_EQ(first->StageStatus, SType::ChoosingRoad) << "1 s after the last kill, straight through";
  EXPECT_FALSE(first->IsCleared);
  // Half a second more, 30 frames, takes the stage from ChoosingRoad to its finish; with no roads
  // there is no pick to wait for.
  world.Frames(30);
  EXPECT_TRUE(first->IsCleared);
  EXPECT_EQ(Log::CapturedCount("Stage + ChoosingRoadFinish"), 1);
  EXPECT_EQ(player->MoveTarget.Get(), &second->gameObject());
  EXPECT_FALSE(player->AllowedToFire);
}

TEST_F(StageFlowTest, RoadsOnlyStageShowsRoadsAndAPickedRoadOverridesThePresetNextStage) {
  SingleStageManager *start = nullptr, *preset = nullptr, *yard = nullptr, *alley = nullptr;
  StartScene([&](Scene& s) {
    start = AddStage(s, "Stage 1", 0, 2);
    preset = AddStage(s, "Stage 9", 1);
    yard = AddStage(s, "Yard", 1);
    alley = AddStage(s, "Alley", 2);
    start->NextStageTG = Handle<GameObject>(&preset->gameObject());
  });
  std::vector<RoadSelection*> roads;
  // The roads are collected before SetUp hides them, and their LeadingStage is set before
  // StartStage, which reads it to prepare the candidate stages.
  start->gameObject().GetComponentsInChildren<RoadSelection>(roads);
  roads[0]->LeadingStage = Handle<GameObject>(&yard->gameObject());
  roads[1]->LeadingStage = Handle<GameObject>(&alley->gameObject());
  for (auto* sm : {start, preset, yard, alley}) sm->SetUp();
  EXPECT_EQ(start->StageStatus, SType::ChoosingRoad);
  start->StartStage();
  EXPECT_TRUE(roads[0]->gameObject().activeSelf());
  EXPECT_TRUE(roads[1]->gameObject().activeSelf());
  EXPECT_EQ(EnemiesOf(yard)[0]->setUps, 1) << "both candidate stages are prepared";
  EXPECT_EQ(EnemiesOf(alley)[1]->setUps, 1);
  // With roads to choose from, the preset next stage is left unprepared, so only a stage that a
  // road leads to is ready to be entered.
  EXPECT_EQ(EnemiesOf(preset)[0]->setUps, 0);
  roads[1]->RoadPicked();
  EXPECT_FALSE(roads[0]->gameObject().activeSelf()) << "every road is hidden at once";
  EXPECT_TRUE(roads[1]->IsUsed);
  // The two half-second waits add up to 60 frames: 59 is one too few, and the two that follow make
  // 61, one past the end.
  world.Frames(59);
  EXPECT_FALSE(start->IsCleared) << "0.5 s to the next status, 0.5 s more to the finish";
  world.Frames(2);
  EXPECT_TRUE(start->IsCleared);
  EXPECT_EQ(player->MoveTarget.Get(), &alley->gameObject());
}

TEST_F(StageFlowTest, FinalStageWinsTheLevelInsteadOfMovingOn) {
  SingleStageManager *last = nullptr, *other = nullptr;
  StartScene([&](Scene& s) {
    last = AddStage(s, "Stage 4", 1);
    other = AddStage(s, "Stage 5", 1);
    last->IsFinalStage = true;
    // A next stage is linked on purpose: the null MoveTarget at the end shows that the final flag
    // wins over the link.
    last->NextStageTG = Handle<GameObject>(&other->gameObject());
  });
  last->SetUp();
  last->SetActiveStage();
  last->StartStage();
  EnemiesOf(last)[0]->Die();
  // Covers the one second after the kill and the half second to the finish, 1.5 s in all, with
  // time to spare.
  world.Seconds(2.0);
  EXPECT_TRUE(level->GetComponent<GameControl>()->IsFinished);
  EXPECT_EQ(Log::CapturedCount("Level Completed"), 1);
  EXPECT_EQ(player->MoveTarget.Get(), nullptr);
}

TEST_F(StageFlowTest, RemoveEnemyOutsideShootingOrForAStrangerChangesNothing) {
  SingleStageManager* sm = nullptr;
  GameObject* stranger = nullptr;
  StartScene([&](Scene& s) {
    sm = AddStage(s, "Stage 1", 2);
    stranger = s.CreateObject("Stranger");
  });
  sm->SetUp();
  // The status still allows removal here, so only the stranger's absence from the list can keep
  // the count at 2.
  sm->RemoveEnemy(stranger);
  EXPECT_EQ(sm->EnemyList.size(), 2u);
  // Forced by hand to isolate the other condition: the enemy removed next really is in the list,
  // so only the status protects it.
  sm->StageStatus = SType::PickingItems;
  sm->RemoveEnemy(sm->EnemyList[0].Get());
  EXPECT_EQ(sm->EnemyList.size(), 2u);
}

TEST_F(StageFlowTest, StartGameRunsOnceAndLogsTheLevelName) {
  SingleStageManager* first = nullptr;
  StartScene([&](Scene& s) {
    first = AddStage(s, "Stage 1", 1);
    level->GetComponent<GameControl>()->FirstStage = Handle<GameObject>(&first->gameObject());
  });
  auto* gc = level->GetComponent<GameControl>();
  gc->StartGame();
  gc->StartGame();
  // The name in the line is that of the level object made in StartScene; a count of 1 after two
  // calls shows the second did nothing.
  EXPECT_EQ(Log::CapturedCount("Start Stage +Level 1"), 1);
  EXPECT_EQ(player->MoveTarget.Get(), &first->gameObject());
}

}  // namespace
}  // namespace horde
