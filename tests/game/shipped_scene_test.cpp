// The shipped scene, played end to end through the scripted finger: level choice from the stored
// progress, the set-up of the stages, the start on the first press, the run to a stage, turning
// within the stage's limits, picking a road by resting the crosshair on it, walking a level to its
// win and the reload that follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "combat/enemy_behavior.h"
#include "dev_keys_switch.h"
#include "game_flow/game_control.h"
#include "game_flow/level_control.h"
#include "game_flow/road_selection.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stage_item.h"
#include "game_flow/stored_keys.h"
#include "game_flow/stored_values.h"
#include "platform/animation/animator.h"
#include "platform/core/asset_database.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/navigation_world.h"
#include "platform/navigation/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/storage/settings.h"
#include "platform/ui/icon_atlas.h"
#include "platform/ui/image.h"
#include "player/character_control.h"
#include "player/inventory_manager.h"
#include "screens/selection_ring_view.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/weapon_attachment_manager.h"

namespace horde::test {
namespace {

using SType = SingleStageManager::SType;

// Counts scene loads, to see that a reset reloads once.
struct LoadCounter : FrameSystem {
  int loads = 0;
  void SceneLoaded(Scene&) override { ++loads; }
};

// Degrees the view must turn right (x) and up (y) to face `point`.
Vec2 AngleTo(const GameObject& camera, const Vec3& point) {
  const Vec3 local = camera.transform().InverseTransformPoint(point);
  const float flat = std::sqrt(local.x * local.x + local.z * local.z);
  return {std::atan2(local.x, local.z) * math::kRad2Deg, std::atan2(local.y, flat) * math::kRad2Deg};
}

// The middle of the first collider on or below an object: where a thumb would put the crosshair.
Vec3 AimPoint(const GameObject& target) {
  const Collider* c = target.GetComponentInChildren<Collider>();
  return c ? c->gameObject().transform().TransformPoint(c->center) : target.transform().position();
}

class ShippedScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }

  void SetUp() override {
    test::ResetShippedAssets();
    world.engine().AddSystem(&counter);
  }
  void TearDown() override { world.engine().RemoveSystem(&counter); }

  // Loads build index 0 as the game does at launch, after `stored` has been written.
  void Load(const std::vector<std::pair<std::string_view, int>>& stored = {}) {
    for (const auto& [key, value] : stored) Settings::SetInt(key, value);
    ASSERT_NO_FATAL_FAILURE(test::LoadShippedScene(world, source));
    world.Frames(1);
    ASSERT_NE(LevelControl::Instance, nullptr);
    ASSERT_NE(CharacterControl::Instance, nullptr);
  }

  LevelControl& level() { return *LevelControl::Instance; }
  CharacterControl& player() { return *CharacterControl::Instance; }
  GameObject& camera() { return *player().MainCamera; }
  GameObject& rig() { return player().gameObject(); }
  SingleStageManager* StageAt() {
    GameObject* target = player().MoveTarget.Get();
    return target ? target->GetComponent<SingleStageManager>() : nullptr;
  }
  GameObject* LevelObject(const std::string& name) { return world.scene().Find("Levels/" + name); }
  std::string ShownLevels() {
    std::string shown;
    for (auto& l : level().LevelList)
      if (l->activeSelf()) shown += "[" + l->name + "]";
    if (level().TestingLevel->activeSelf()) shown += "[" + level().TestingLevel->name + "]";
    return shown;
  }

  void Tap() { input.Tap({360, 640}); }

  // One frame of a thumb dragging the view a little towards `point`, the way a player closes in
  // on a target: never more than 40 pixels a frame, lifted and put down again at the edge.
  void DragTowards(const Vec3& point) {
    if (!holding_) {
      finger_ = {360, 640};
      input.input.Press(finger_.x, finger_.y);
      holding_ = true;
      world.Frames(1);
      return;
    }
    const Vec2 error = AngleTo(camera(), point);
    auto pixels = [&](float degrees) {
      return std::fabs(degrees) < 0.4f ? 0.0f : std::clamp(3.0f * degrees / player().Sensitivity, -40.0f, 40.0f);
    };
    const Vec2 next = finger_ + Vec2(pixels(error.x), pixels(error.y));
    if (next.x < 60 || next.x > 660 || next.y < 60 || next.y > 1220) {
      Lift();
      return;
    }
    finger_ = next;
    input.input.Move(finger_.x, finger_.y);
    world.Frames(1);
  }
  void Lift() {
    if (holding_) input.input.Release();
    holding_ = false;
    world.Frames(1);
  }
  // Whether the crosshair's ray meets `target` (or a child of it).
  bool CrosshairOn(const GameObject& target, int layerMask) {
    RaycastHit hit;
    const Transform& eye = camera().transform();
    if (!Physics::Raycast(eye.position(), eye.forward(), 20.0f, layerMask, hit)) return false;
    for (const GameObject* g = hit.gameObject; g; g = g->parent())
      if (g == &target) return true;
    return false;
  }
  // Plays the current stage like a player: aims at what the stage offers (roads by `pickRoad`,
  // else the first road; the first item; the first enemy) and keeps the finger on it.
  void PlayFrame(const std::string& pickRoad = "") {
    SingleStageManager* stage = StageAt();
    GameObject* target = nullptr;
    if (stage && player().AllowedToFire) {
      const auto& list = stage->StageStatus == SType::ShootingEnemy  ? stage->EnemyList
                         : stage->StageStatus == SType::PickingItems ? stage->ItemsToPickList
                                                                     : stage->RoadSelectionList;
      for (const auto& h : list) {
        if (!h || !h->activeInHierarchy()) continue;
        if (!target || h->name == pickRoad) target = h.Get();
      }
    }
    if (target)
      DragTowards(AimPoint(*target));
    else if (holding_)
      Lift();
    else
      world.Frames(1);
  }
  bool PlayUntil(const std::function<bool()>& done, double seconds, const std::string& pickRoad = "") {
    const double end = Time::time() + seconds;
    while (Time::time() < end) {
      if (done()) return true;
      PlayFrame(pickRoad);
    }
    return done();
  }
  bool Arrived() { return !player().CharacterMovingToTG && player().AllowedToFire; }

  LoadCounter counter;
  JsonSceneSource source{test::ShippedAssetsDir()};
  TestWorld world;
  ScriptedInputSession input{world.engine()};

 private:
  bool holding_ = false;
  Vec2 finger_{360, 640};
};

// ---- level choice and set-up ----

TEST_F(ShippedScene, FreshInstallPlaysTheFirstLevelAndNothingMovesBeforeThePress) {
  Load();
  EXPECT_EQ(ShownLevels(), "[Level 1]");
  EXPECT_EQ(level().ActiveLevelObject.Get(), LevelObject("Level 1"));
  EXPECT_EQ(world.scene().FindWithTag("MainCamera"), player().MainCamera.Get());
  const Vec3 start = rig().transform().position();
  const Vec3 look = camera().transform().forward();
  world.Seconds(2.0);
  EXPECT_FALSE(level().LevelStarted);
  EXPECT_FALSE(player().CharacterMovingToTG);
  EXPECT_FALSE(player().AllowedToFire);
  EXPECT_LT(glm::length(rig().transform().position() - start), 1e-4f);
  EXPECT_LT(glm::length(camera().transform().forward() - look), 1e-4f);
  EXPECT_FALSE(Log::CapturedContains("Start Stage +"));
}

TEST_F(ShippedScene, TheStoredLevelIndexPicksTheLevelAndOneBeyondTheListPlaysTheThird) {
  const struct {
    int stored;
    const char* shown;
  } cases[] = {{1, "[Level 2]"}, {6, "[Level 7]"}, {7, "[Level 3]"}, {12, "[Level 3]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Load({{keys::kActiveLevel, c.stored}});
    EXPECT_EQ(ShownLevels(), c.shown);
    EXPECT_EQ(Settings::GetInt(keys::kActiveLevel), c.stored) << "the store changes only after a win";
  }
}

// A save that comes back wrong still gives a level to play with a gun in the hands; the repaired
// value is what the store holds from then on.
TEST_F(ShippedScene, AStoredLevelGunOrPartOutOfRangePlaysALevelWithAFullGun) {
  const struct {
    std::string_view key;
    int stored;
    int gun;
    int repaired;  // what the store holds afterwards
  } cases[] = {{keys::kActiveLevel, -5, 0, 0},
               {keys::kGunLevel, 99, 3, 3},
               {keys::kGunLevel, 4, 3, 3},
               {keys::kGunLevel, -1, 0, 0},
               {"0Muzzle", 99, 0, 3},
               {"0Scope", -2, 0, 0},
               // Counters at the integer limit would overflow when the next level or start adds one.
               {keys::kCurrentLevel, INT_MAX, 0, stored::kCountCap},
               {keys::kLevelCount, INT_MAX, 0, stored::kCountCap}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    Settings::DeleteAll();
    Load({{c.key, c.stored}});
    EXPECT_EQ(ShownLevels(), "[Level 1]");
    EXPECT_EQ(player().GetCurrentGunIndex(), c.gun);
    GameObject* gun = player().InventoryControl->GetCurrentWeapon();
    ASSERT_NE(gun, nullptr) << "no gun in the hands";
    EXPECT_TRUE(gun->activeInHierarchy());
    const auto* parts = gun->GetComponent<WeaponAttachmentManager>();
    ASSERT_NE(parts, nullptr);
    EXPECT_NE(parts->GetEquippedMuzzle(), nullptr) << "every part shows an attachment";
    EXPECT_NE(parts->GetEquippedScope(), nullptr);
    EXPECT_EQ(Settings::GetInt(c.key), c.repaired) << "the repaired value is stored";
    EXPECT_FALSE(Log::CapturedContains("no level to play"));
  }
}

TEST_F(ShippedScene, EveryLevelCollectsAndHidesItsStageContentsAtSetUp) {
  for (int index = 0; index < 7; ++index) {
    SCOPED_TRACE(index);
    Load({{keys::kActiveLevel, index}});
    GameObject* shown = level().ActiveLevelObject.Get();
    ASSERT_NE(shown, nullptr);
    std::vector<SingleStageManager*> stages;
    shown->GetComponentsInChildren<SingleStageManager>(stages);
    ASSERT_GE(stages.size(), 3u);
    int finals = 0;
    for (SingleStageManager* stage : stages) {
      SCOPED_TRACE(stage->gameObject().name);
      finals += stage->IsFinalStage;
      // The first stage is prepared at the level's start: its enemies stand shown and wired.
      const bool prepared = &stage->gameObject() == shown->GetComponent<GameControl>()->FirstStage.Get();
      auto expectCollected = [&](auto* component, const std::vector<Handle<GameObject>>& list, bool interactive,
                                 bool shownAfterSetUp = false) {
        const GameObject& g = component->gameObject();
        EXPECT_NE(std::find(list.begin(), list.end(), Handle<GameObject>(const_cast<GameObject*>(&g))), list.end())
            << g.name;
        EXPECT_EQ(g.activeSelf(), shownAfterSetUp) << g.name;
        if (interactive) {
          EXPECT_EQ(g.layer(), 16) << g.name;
        }
      };
      std::vector<RoadSelection*> r;
      stage->gameObject().GetComponentsInChildren<RoadSelection>(r, true);
      for (auto* x : r) expectCollected(x, stage->RoadSelectionList, true);
      std::vector<StageItem*> i;
      stage->gameObject().GetComponentsInChildren<StageItem>(i, true);
      for (auto* x : i) expectCollected(x, stage->ItemsToPickList, true);
      std::vector<EnemyBehavior*> e;
      stage->gameObject().GetComponentsInChildren<EnemyBehavior>(e, true);
      for (auto* x : e) expectCollected(x, stage->EnemyList, false, prepared);
      EXPECT_EQ(stage->RoadSelectionList.size(), r.size());
      EXPECT_EQ(stage->ItemsToPickList.size(), i.size());
      for (const Handle<GameObject>* marker :
           {&stage->MoveTG, &stage->LookTarget, &stage->LeftLimit, &stage->RightLimit}) {
        ASSERT_TRUE(*marker) << "every stage has its four markers";
        EXPECT_FALSE((*marker)->activeSelf()) << (*marker)->name;
      }
      // A road must lead to a stage of the same level, or the run would leave the shown level.
      for (auto* road : r) {
        ASSERT_TRUE(road->LeadingStage) << road->gameObject().name;
        EXPECT_NE(road->LeadingStage->GetComponent<SingleStageManager>(), nullptr);
        EXPECT_TRUE(road->LeadingStage->activeInHierarchy()) << road->LeadingStage->name;
      }
    }
    EXPECT_GE(finals, 1);
    // Stage statuses follow the contents: roads only means the stage opens on the roads.
    for (SingleStageManager* stage : stages)
      if (stage->EnemyList.empty() && stage->ItemsToPickList.empty() && !stage->RoadSelectionList.empty()) {
        EXPECT_EQ(stage->StageStatus, SType::ChoosingRoad) << stage->gameObject().name;
      }
  }
}

// ---- the start, the run and the stage ----

TEST_F(ShippedScene, TheFirstPressStartsTheLevelAndTheCharacterRunsToTheFirstStage) {
  Load();
  GameObject* first = LevelObject("Level 1")->GetComponent<GameControl>()->FirstStage.Get();
  ASSERT_NE(first, nullptr);
  const Vec3 start = rig().transform().position();
  Tap();
  EXPECT_TRUE(level().LevelStarted);
  EXPECT_EQ(Log::CapturedCount("Start Stage +Level 1"), 1);
  EXPECT_EQ(player().MoveTarget.Get(), first);
  EXPECT_TRUE(player().CharacterMovingToTG);

  // On the way: the agent carries the character, and firing is not permitted.
  world.Seconds(0.8);
  EXPECT_FALSE(player().AllowedToFire);
  const float covered = glm::length(rig().transform().position() - start);
  EXPECT_GT(covered, 1.0f);
  ASSERT_TRUE(world.FramesUntil([&] { return !player().CharacterMovingToTG; }, 600));
  EXPECT_TRUE(player().AllowedToFire);
  const Vec3 stand = first->transform().position();
  EXPECT_LT(glm::length(Vec3(rig().transform().position().x - stand.x, 0, rig().transform().position().z - stand.z)),
            0.3f);
  auto* stage = first->GetComponent<SingleStageManager>();
  EXPECT_TRUE(stage->StageStarted);
  EXPECT_EQ(player().LeftRotationLimit, stage->GetLeftLimit());
  EXPECT_EQ(player().RightRotationLimit, stage->GetRightLimit());
  // Arrival leaves the view on the stage's look target.
  const Vec2 off = AngleTo(camera(), stage->ReturnLookTG());
  EXPECT_LT(std::fabs(off.x), 5.0f);
  // Tapping again does not start the level twice.
  Tap();
  EXPECT_EQ(Log::CapturedCount("Start Stage +Level 1"), 1);
}

TEST_F(ShippedScene, TheDragTurnsTheViewOnlyAsFarAsTheStageLimits) {
  for (const float direction : {-1.0f, 1.0f}) {
    SCOPED_TRACE(direction < 0 ? "left" : "right");
    // The second stage of the second level offers roads, so it waits for the player.
    Load({{keys::kActiveLevel, 1}});
    GameObject* second = world.scene().Find("Levels/Level 2/Stage 2");
    ASSERT_NE(second, nullptr);
    Tap();
    // The first stage's zombies must fall before the player runs on.
    ASSERT_TRUE(PlayUntil([&] { return player().MoveTarget.Get() == second && Arrived(); }, 40.0));
    Lift();
    auto* stage = StageAt();
    ASSERT_NE(stage, nullptr);
    const Vec3 limit = direction < 0 ? stage->GetLeftLimit() : stage->GetRightLimit();
    const float limitYaw = AngleTo(camera(), limit).x;
    ASSERT_GT(std::fabs(limitYaw), 20.0f) << "the stage leaves room to turn";
    // A long drag, far more than the limit allows: 40 pixels a frame, re-gripping at the edge.
    Vec2 finger{360, 640};
    input.input.Press(finger.x, finger.y);
    world.Frames(1);
    float widest = 0;
    for (int frame = 0; frame < 240; ++frame) {
      finger.x += 40 * direction;
      if (finger.x < 40 || finger.x > 680) {
        input.input.Release();
        world.Frames(1);
        finger.x = 360;
        input.input.Press(finger.x, finger.y);
      } else {
        input.input.Move(finger.x, finger.y);
      }
      world.Frames(1);
      widest = std::max(widest, -direction * AngleTo(camera(), limit).x);
    }
    input.input.Release();
    world.Frames(2);
    const float remaining = AngleTo(camera(), limit).x;
    // The view came close to the limit marker and never passed it.
    EXPECT_LT(std::fabs(remaining), 4.0f);
    EXPECT_LT(widest, 0.5f);
    const float leftX = player().CharacterMain->transform().InverseTransformPoint(limit).x;
    if (direction < 0)
      EXPECT_LE(leftX, 0.05f);
    else
      EXPECT_GE(leftX, -0.05f);
  }
}

TEST_F(ShippedScene, RestingOnARoadFillsTheRingPicksItAndTheCharacterRunsToItsStage) {
  Load({{keys::kActiveLevel, 1}});
  GameObject* roadObject = world.scene().Find("Levels/Level 2/Stage 2/Road to Stage 3 Yard");
  GameObject* otherRoad = world.scene().Find("Levels/Level 2/Stage 2/Road to Stage 3 Alley");
  GameObject* yard = world.scene().Find("Levels/Level 2/Stage 3 Yard");
  ASSERT_NE(roadObject, nullptr);
  ASSERT_NE(otherRoad, nullptr);
  ASSERT_NE(yard, nullptr);
  auto* road = roadObject->GetComponent<RoadSelection>();
  Tap();
  // Stage 1 is walked through; the roads of stage 2 are offered on arrival.
  ASSERT_TRUE(PlayUntil([&] { return roadObject->activeInHierarchy() && Arrived(); }, 20.0));
  EXPECT_TRUE(otherRoad->activeInHierarchy());
  EXPECT_EQ(StageAt()->StageStatus, SType::ChoosingRoad);

  auto* ringView = world.scene().FindObjectOfType<SelectionRingView>();
  ASSERT_NE(ringView, nullptr);
  EXPECT_FALSE(ringView->GetShown()) << "no ring before the crosshair rests on something to choose";
  ASSERT_TRUE(
      PlayUntil([&] { return player().SelectingObject.Get() && player().SelectWaitTime > 0; }, 5.0, roadObject->name));
  EXPECT_TRUE(CrosshairOn(*roadObject, 1 << 16));
  GameObject* ring = player().SelectionIcon.Get();
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->activeSelf());
  // The ring fills with the time spent on the road and the road is not picked before it is full.
  const double selectStart = Time::time() - player().SelectWaitTime;
  ASSERT_TRUE(PlayUntil([&] { return Time::time() - selectStart >= 0.9; }, 2.0, roadObject->name));
  EXPECT_FALSE(road->IsUsed);
  Animator* ringAnimator = ring->GetComponent<Animator>();
  ASSERT_NE(ringAnimator, nullptr);
  EXPECT_NEAR(ringAnimator->GetFloat("SelectFill"), player().SelectWaitTime / player().SelectTime, 1e-4f);
  EXPECT_GT(ringAnimator->GetFloat("SelectFill"), 0.85f);
  // The HUD draws it round the crosshair, filled as far as the choice has come.
  EXPECT_TRUE(ringView->GetShown());
  EXPECT_NEAR(ringView->GetFilled(), ringAnimator->GetFloat("SelectFill"), 0.05f);
  ASSERT_NE(ringView->Fill.Get(), nullptr);
  EXPECT_TRUE(ringView->Fill->enabled());
  EXPECT_NEAR(ringView->Fill->fillAmount, ringView->GetFilled(), 1e-6f);
  ASSERT_TRUE(PlayUntil([&] { return road->IsUsed; }, 0.3, roadObject->name));
  EXPECT_NEAR(Time::time() - selectStart, player().SelectTime, 2.0 / 60);
  EXPECT_FALSE(roadObject->activeSelf());
  EXPECT_FALSE(otherRoad->activeSelf()) << "all roads hide once one is picked";
  world.Frames(1);
  EXPECT_FALSE(ringView->GetShown()) << "the ring goes once the road is chosen";
  EXPECT_FALSE(ringView->Fill->enabled());
  EXPECT_EQ(roadObject->GetComponentInParent<SingleStageManager>()->NextStageTG.Get(), yard);

  // The run goes to the road's stage; the view follows the bend of the path on the way.
  ASSERT_TRUE(world.FramesUntil([&] { return player().MoveTarget.Get() == yard; }, 120));
  EXPECT_FALSE(player().AllowedToFire);
  PathAgent* agent = player().CharacterTarget.Get();
  float worstOffPath = 0;
  ASSERT_TRUE(world.FramesUntil(
      [&] {
        const Vec3 v = agent->velocity();
        if (player().CharacterMovingToTG && agent->remainingDistance() > 4.0f &&
            glm::length(Vec3(v.x, 0, v.z)) > 3.0f) {
          const float off = std::fabs(AngleTo(camera(), camera().transform().position() + v).x);
          worstOffPath = std::max(worstOffPath, off);
        }
        return Arrived();
      },
      900));
  EXPECT_LT(worstOffPath, 30.0f) << "the view looks along the run";
  const Vec3 stand = yard->transform().position();
  EXPECT_LT(std::fabs(rig().transform().position().x - stand.x), 0.3f);
  EXPECT_LT(std::fabs(rig().transform().position().z - stand.z), 0.3f);
}

// ---- whole levels ----

TEST_F(ShippedScene, LevelsWithItemsAndRoadsAreWalkedToTheirWinAndTheWinIsStored) {
  const struct {
    int index;
    const char* road;  // which road to take where roads are offered
    int storedNext;
    int loops;
  } cases[] = {{0, "", 1, 0}, {1, "Road to Stage 3 Alley", 2, 0}, {3, "", 4, 0}, {6, "", 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    Settings::DeleteAll();
    Load({{keys::kActiveLevel, c.index}, {keys::kCurrentLevel, 10}});
    Tap();
    // Level 7 with the stock pistol takes about 90 s of play (a stage whose enemies died before the
    // player arrived waits for the player instead of running ahead); the limit only catches a stall.
    ASSERT_TRUE(PlayUntil([&] { return level().LevelCompleted; }, 120.0, c.road));
    EXPECT_TRUE(level().IsWinning);
    EXPECT_EQ(Log::CapturedCount("Level Completed"), 1);
    EXPECT_EQ(Settings::GetInt(keys::kCurrentLevel), 11);
    EXPECT_EQ(Settings::GetInt(keys::kActiveLevel), c.storedNext);
    EXPECT_EQ(Settings::GetInt(keys::kLoopTime), c.loops);
    // Every item a stage offered on the way was picked or hidden with the others.
    std::vector<StageItem*> items;
    level().ActiveLevelObject->GetComponentsInChildren<StageItem>(items, true);
    for (StageItem* item : items) EXPECT_FALSE(item->gameObject().activeSelf());
    Log::StartCapture();
  }
}

TEST_F(ShippedScene, AResetAfterAWinReloadsSceneZeroOnceAtTheStoredLevel) {
  Load();
  const int loadsBefore = counter.loads;
  test::DevKeysSwitch devKeys(true);
  input.input.Key("W");
  world.Frames(1);
  ASSERT_TRUE(level().LevelCompleted);
  EXPECT_EQ(Settings::GetInt(keys::kActiveLevel), 1);
  level().ResetScene();
  level().ResetScene();
  world.Seconds(0.1);
  EXPECT_EQ(counter.loads, loadsBefore) << "the reload waits 0.2 s of real time";
  LevelControl::Instance->ResetScene();
  world.Seconds(0.3);
  EXPECT_EQ(counter.loads, loadsBefore + 1);
  ASSERT_NE(LevelControl::Instance, nullptr);
  EXPECT_EQ(ShownLevels(), "[Level 2]");
  EXPECT_FALSE(level().LevelStarted);
  world.Seconds(1.0);
  EXPECT_EQ(counter.loads, loadsBefore + 1);
}

// The next level's scene is built in steps while the end screen waits and the old one is taken down
// in slices after the new one starts: the game finds neither meanwhile (one LevelControl in the
// scene it plays, the running one), and the change ends at the next level with the old scene gone.
TEST_F(ShippedScene, ALevelChangeBuildsAndTakesDownOutOfTheGamesSight) {
  Load();
  test::DevKeysSwitch devKeys(true);
  input.input.Key("W");
  world.Frames(1);
  ASSERT_TRUE(level().LevelCompleted);
  LevelControl* const oldLevel = LevelControl::Instance;
  const Handle<LevelControl> oldHandle(oldLevel);
  const Scene* const oldScene = &world.scene();
  const int loadsBefore = counter.loads;
  auto onlyRunning = [&](LevelControl* running, const char* when) {
    std::vector<LevelControl*> found;
    world.scene().FindObjectsOfType(found, true);
    ASSERT_EQ(found.size(), 1u) << when;
    EXPECT_EQ(found[0], running) << when;
    EXPECT_EQ(LevelControl::Instance, running) << when;
  };
  level().ResetScene();
  world.Frames(3);
  EXPECT_TRUE(world.engine().prebuilding());
  EXPECT_EQ(&world.scene(), oldScene);
  onlyRunning(oldLevel, "while the next scene is built");
  ASSERT_TRUE(world.FramesUntil([&] { return counter.loads > loadsBefore; }, 60));
  ASSERT_NE(LevelControl::Instance, oldLevel);
  LevelControl* const newLevel = LevelControl::Instance;
  EXPECT_TRUE(world.engine().retiring());
  EXPECT_TRUE(oldHandle.Get()) << "the old scene waits for the new one's first frame";
  int frames = 0;
  while (world.engine().retiring() && frames < 20000) {  // slices of time: more frames on a slow build
    world.Frames(1);
    ++frames;
    onlyRunning(newLevel, "while the old scene is taken down");
  }
  EXPECT_FALSE(world.engine().retiring());
  EXPECT_FALSE(oldHandle.Get());
  EXPECT_EQ(ShownLevels(), "[Level 2]");
  EXPECT_FALSE(level().LevelCompleted) << "a fresh level, waiting for the player's tap";
  EXPECT_FALSE(level().LevelStarted);
  EXPECT_EQ(counter.loads, loadsBefore + 1);
}

// The level geometry never changes: a level shown again after a reload takes its navigation mesh
// from the bake of its first showing, the same mesh, instead of baking it again.
TEST_F(ShippedScene, AReloadedLevelReusesItsBakedNavigationMesh) {
  Load();
  NavigationWorld* nav = &world.scene().System<NavigationWorld>();
  ASSERT_TRUE(nav->hasMesh());
  const std::vector<Vec3> firstMesh = nav->DebugMeshTriangles();
  const long long bakes = NavMeshCache::bakes(), hits = NavMeshCache::hits();
  const int loadsBefore = counter.loads;
  level().ResetScene();
  ASSERT_TRUE(world.FramesUntil([&] { return counter.loads > loadsBefore; }, 60));
  world.Frames(1);  // the level is set up and its mesh made
  nav = &world.scene().System<NavigationWorld>();
  ASSERT_TRUE(nav->hasMesh());
  EXPECT_EQ(NavMeshCache::bakes(), bakes);
  EXPECT_EQ(NavMeshCache::hits(), hits + 1);
  EXPECT_EQ(nav->DebugMeshTriangles(), firstMesh);
}

}  // namespace
}  // namespace horde::test
