// Enemies of the shipped levels meeting the stage flow out of turn: a stage whose enemies all die
// before the player gets there (a blast from the stage before) waits for the player, a fast boss hit
// before its stage sets it going stands its ground, and a zombie or boss killed while it waits to
// strike does not strike.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "combat/boss_run_fast_control.h"
#include "combat/enemy_control.h"
#include "combat/hit_detector.h"
#include "game_flow/level_control.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stored_keys.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_output.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/storage/settings.h"
#include "player/character_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

using SType = SingleStageManager::SType;

class ShippedStageEnemies : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    ResetShippedAssets();
    std::string error;
    ASSERT_TRUE(audio.Install(world.engine(), error)) << error;
  }
  void TearDown() override { audio.Uninstall(); }

  void StartLevel(int index) { StartShippedLevel(world, source, input, index); }
  SingleStageManager& Stage(const std::string& path) { return ShippedStage(world, path); }
  std::vector<EnemyBehavior*> EnemiesOf(const SingleStageManager& stage) {
    std::vector<EnemyBehavior*> out;
    for (const auto& e : stage.EnemyList)
      if (e) out.push_back(e->GetComponent<EnemyBehavior>());
    return out;
  }
  // A part of the enemy that is not its head, for a hit that hurts without killing.
  HitDetector* BodyPart(EnemyBehavior& enemy) {
    std::vector<HitDetector*> parts;
    enemy.gameObject().GetComponentsInChildren(parts, true);
    for (HitDetector* p : parts)
      if (p->GetPart() != HitDetector::PartPos::Head) return p;
    return nullptr;
  }
  // Attack sounds started where this enemy stands (others of its kind share the clips).
  int AttackSoundsOf(const EnemyBehavior& enemy) {
    int n = 0;
    for (const PlayRecord& p : audio.nullOutput()->plays())
      for (const auto& clip : enemy.ZombieAttackSound)
        if (p.clip == clip.Get() && math::Distance(p.position, enemy.transform().position()) < 1.5f) ++n;
    return n;
  }

  JsonSceneSource source{ShippedAssetsDir()};
  TestWorld world;
  ScriptedInputSession input{world.engine()};
  AudioEngine audio{std::make_unique<NullAudioOutput>(), 32};
};

// The rule: enemies killed before their stage starts are simply gone; the stage counts as emptied
// only once the player has arrived, and then moves on a second later, as an empty stage does.
TEST_F(ShippedStageEnemies, AStageEmptiedBeforeThePlayerArrivesWaitsForThePlayer) {
  const struct {
    int level;
    const char* stage;
    const char* first;
    bool final;
  } cases[] = {{0, "Level 1/Stage 2", "Level 1/Stage 1", false}, {2, "Level 3/Stage 4", "Level 3/Stage 1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    Settings::DeleteAll();
    ResetShippedAssets();
    ASSERT_NO_FATAL_FAILURE(StartLevel(c.level));
    SingleStageManager& stage = Stage(c.stage);
    stage.SetActiveStage();  // prepared, as the stage before it prepares it when it starts
    world.Frames(1);
    for (EnemyBehavior* e : EnemiesOf(stage)) e->GetHit(e->MaxHP * 10);  // a blast reaches them all
    EXPECT_TRUE(stage.EnemyList.empty());

    world.Seconds(4.0);
    EXPECT_FALSE(LevelControl::Instance->LevelCompleted) << "the level is not won from afar";
    EXPECT_FALSE(stage.IsCleared);
    EXPECT_EQ(stage.StageStatus, SType::ShootingEnemy) << "nothing of the stage runs ahead";
    EXPECT_EQ(CharacterControl::Instance->MoveTarget.Get(), world.scene().Find("Levels/" + std::string(c.first)))
        << "the player is not sent on";

    stage.StartStage();  // the player arrives
    const double arrived = Time::time();
    ASSERT_TRUE(world.FramesUntil([&] { return stage.StageStatus != SType::ShootingEnemy; }, 240));
    EXPECT_NEAR(Time::time() - arrived, 1.0, 2.0 / 60);
    if (c.final) {
      EXPECT_TRUE(world.FramesUntil([] { return LevelControl::Instance->LevelCompleted; }, 240));
      EXPECT_TRUE(LevelControl::Instance->IsWinning);
    }
  }
}

TEST_F(ShippedStageEnemies, AFastBossHitBeforeItsStageStartsStandsItsGround) {
  ASSERT_NO_FATAL_FAILURE(StartLevel(6));
  SingleStageManager& stage = Stage("Level 7/Stage 4");
  stage.SetActiveStage();
  world.Frames(2);
  auto* boss = world.scene().Find("Levels/Level 7/Stage 4/Boss")->GetComponent<BossRunFastControl>();
  ASSERT_NE(boss, nullptr);
  const Vec3 standing = boss->transform().position();
  HitDetector* part = BodyPart(*boss);
  ASSERT_NE(part, nullptr);
  part->PartGetHit(1.0f);  // a stray shot from the stage before
  world.Seconds(4.0);
  EXPECT_FALSE(boss->GetIsEscaping());
  EXPECT_LT(math::Distance(boss->transform().position(), standing), 0.2f) << "it waits where it stands";

  // Set going, it heads for its stage's target, and a hit on the way makes it dodge.
  stage.StartStage();
  world.Seconds(BossControl::kRoarTime + 0.5);
  const Vec3 goal = stage.GetMoveTG();
  const float before = math::Distance(boss->transform().position(), goal);
  part->PartGetHit(1.0f);
  world.Frames(2);
  EXPECT_TRUE(boss->GetIsEscaping());
  world.Seconds(2.0);
  EXPECT_LT(math::Distance(boss->transform().position(), goal), before - 1.0f) << "and walks on to its goal";
}

TEST_F(ShippedStageEnemies, AZombieKilledWhileItWaitsToStrikeDoesNotStrike) {
  ASSERT_NO_FATAL_FAILURE(StartLevel(0));
  SingleStageManager& stage = Stage("Level 1/Stage 1");
  const std::vector<EnemyBehavior*> zombies = EnemiesOf(stage);
  ASSERT_FALSE(zombies.empty());
  // The player stands and does not shoot; the first zombie to reach them starts its wait.
  EnemyControl* first = nullptr;
  ASSERT_TRUE(world.FramesUntil(
      [&] {
        for (EnemyBehavior* z : zombies)
          if (auto* e = dynamic_cast<EnemyControl*>(z); e && e->GetReachedPlayer()) first = e;
        return first != nullptr;
      },
      60 * 60));
  ASSERT_GT(first->AttackTime, 0.2f);
  world.Seconds(first->AttackTime / 2);
  // Every zombie of the stage dies now, so only a corpse could strike from here on.
  for (EnemyBehavior* z : zombies) z->GetHit(z->MaxHP * 10);
  audio.nullOutput()->ClearPlays();
  const float hp = CharacterControl::Instance->HP;
  world.Seconds(first->AttackTime + EnemyBehavior::kBlowDelay + 0.5);
  EXPECT_EQ(AttackSoundsOf(*first), 0) << "no attack sound from the dead";
  EXPECT_GE(CharacterControl::Instance->HP, hp);
}

TEST_F(ShippedStageEnemies, ABossKilledWhileItWaitsToStrikeDoesNotStrike) {
  ASSERT_NO_FATAL_FAILURE(StartLevel(6));
  SingleStageManager& stage = Stage("Level 7/Stage 4");
  stage.SetActiveStage();
  world.Frames(1);
  stage.StartStage();  // it walks to its stage's target whether or not the player is there
  auto* boss = world.scene().Find("Levels/Level 7/Stage 4/Boss")->GetComponent<BossRunFastControl>();
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(world.FramesUntil([&] { return boss->GetReachedPlayer(); }, 60 * 60));
  ASSERT_GT(boss->AttackTime, 0.2f);
  world.Seconds(boss->AttackTime / 2);
  Log::StartCapture();
  boss->GetHit(boss->MaxHP * 10);
  ASSERT_TRUE(boss->IsDead);
  audio.nullOutput()->ClearPlays();
  world.Seconds(boss->AttackTime + EnemyBehavior::kBlowDelay + 0.5);
  Log::StopCapture();
  EXPECT_EQ(Log::CapturedCount("Attack Player"), 0) << "no strike from the dead";
  EXPECT_EQ(AttackSoundsOf(*boss), 0);
}

}  // namespace
}  // namespace horde::test
