// The data rule that the view can turn to every place a stage's enemies can be shot from: stages
// built in code for each way a designer can get it wrong, and the shipped levels as loaded.
#include "game_flow/stage_aim_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_types.h"
#include "combat/enemy_control.h"
#include "game_flow/single_stage_manager.h"
#include "platform/core/scene.h"
#include "platform/data/json_scene_source.h"
#include "shipped_scene_loader.h"

namespace horde::test {
namespace {

struct Marker {
  bool present;
  Vec3 at;
};

// A stage at (2, 0, 30) looking along +z, with its markers and enemies in the stage's own frame.
struct StageCase {
  const char* name;
  Marker left, right, look;
  std::vector<Vec3> enemies;
  const char* expected;  // a piece of the only problem, or "" for none
};

std::vector<std::string> Check(const StageCase& c) {
  Scene scene(nullptr, "aim", -1);
  GameObject* stageObject = scene.CreateObject("Stage");
  stageObject->transform().SetPosition({2, 0, 30});
  auto* stage = stageObject->AddComponent<SingleStageManager>();
  auto marker = [&](const char* name, const Marker& m, Handle<GameObject>& slot) {
    if (!m.present) return;
    GameObject* g = scene.CreateObject(name, stageObject);
    g->transform().SetLocalPosition(m.at);
    slot = Handle<GameObject>(g);
  };
  marker("LeftLimit", c.left, stage->LeftLimit);
  marker("RightLimit", c.right, stage->RightLimit);
  marker("LookTarget", c.look, stage->LookTarget);
  for (size_t i = 0; i < c.enemies.size(); ++i) {
    GameObject* e = scene.CreateObject("Zombie " + std::to_string(i + 1), stageObject);
    e->transform().SetLocalPosition(c.enemies[i]);
    e->AddComponent<EnemyControl>();
  }
  return CheckStageAim(*stage);
}

TEST(StageAimCheck, NamesWhatKeepsTheViewFromAnEnemy) {
  RegisterAllTypes();
  const Marker wideLeft{true, {-9, 1.5f, 1}}, wideRight{true, {9, 1.5f, 1}}, ahead{true, {0, 1.5f, 10}};
  const Marker narrowLeft{true, {-8, 1.5f, 10}}, narrowRight{true, {8, 1.5f, 10}}, none{false, {}};
  const std::vector<Vec3> crowd{{-3.8f, 0, 8}, {0, 0, 12}, {4, 0, 9}};
  const StageCase cases[] = {
      {"wide limits hold the crowd", wideLeft, wideRight, ahead, crowd, ""},
      {"a stage without enemies needs no limits", none, none, none, {}, ""},
      {"limits at 39 degrees leave the crowd's strike arc outside", narrowLeft, narrowRight, ahead, crowd,
       "view turns only from -39 to 39"},
      {"one side narrow is enough to lock up", narrowLeft, wideRight, ahead, crowd, "view turns only from -39 to 84"},
      {"an enemy waiting beyond a limit is named",
       wideLeft,
       wideRight,
       ahead,
       {{0, 0, 10}, {-9, 0, -3}},
       "enemy \"Zombie 2\" waits at -108 degrees"},
      {"an enemy close to a limit leaves the view no room to slow",
       {true, {-9, 1.5f, 0}},
       {true, {9, 1.5f, 0}},
       ahead,
       {{-9, 0, 0.5f}},
       "enemies can strike from -92 to 75"},
      {"limits swapped", wideRight, wideLeft, ahead, crowd, "is not left of its RightLimit"},
      {"no left limit", none, wideRight, ahead, crowd, "no LeftLimit"},
      {"no look target", wideLeft, wideRight, none, crowd, "no LookTarget"},
  };
  for (const StageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> problems = Check(c);
    if (std::string(c.expected).empty()) {
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
  }
}

// The shipped levels pass, and moving one marker back to where it stood before the wide limits
// (the level 2 yard stage whose left-hand zombie could not be aimed at) is reported on that stage.
TEST(StageAimCheck, TheShippedLevelsPassAndANarrowedStageIsReported) {
  RegisterAllTypes();
  ResetShippedAssets();
  TestWorld world;
  JsonSceneSource source{ShippedAssetsDir()};
  ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
  DataErrors errors;
  CheckStagesAim(world.scene(), "main", errors);
  EXPECT_TRUE(errors.empty()) << JoinErrors(errors);

  GameObject* yard = world.scene().Find("Levels/Level 2/Stage 3 Yard");
  ASSERT_NE(yard, nullptr);
  yard->GetComponent<SingleStageManager>()->LeftLimit->transform().SetLocalPosition({-8, 1.5f, 10});
  CheckStagesAim(world.scene(), "main", errors);
  ASSERT_EQ(errors.size(), 1u) << JoinErrors(errors);
  EXPECT_EQ(errors[0].where, "Levels/Level 2/Stage 3 Yard");
  EXPECT_NE(errors[0].message.find("turns only from -39"), std::string::npos) << errors[0].message;
}

}  // namespace
}  // namespace horde::test
