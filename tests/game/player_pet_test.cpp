// The pet follower on a baked navigation mesh: where it is sent and how fast, the choice of the
// nearest enemy, the pause-run-attack-bite cycle and what stops it.
#include <gtest/gtest.h>

#include "combat/enemy_behavior.h"
#include "game_flow/single_stage_manager.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/path_agent.h"
#include "player/character_control.h"
#include "player/pet_behavior.h"
#include "test_world.h"

namespace horde {

// A stand-in enemy that records the bites it takes and when.
class BittenEnemy : public EnemyBehavior {
  HORDE_COMPONENT(BittenEnemy, EnemyBehavior)
 public:
  std::vector<std::pair<double, float>> hits;  // (game time, damage)
  // The empty overrides keep animation, sound and death out of the tests, so an enemy changes only
  // by what GetHit records.
  void SetUp() override {}
  void SetActive() override {}
  void SetAnimator() override {}
  void AttackBehavior() override {}
  void TurnToCrawl() override {}
  void DieBehavior() override {}
  void SetHitReaction(const std::string&) override {}
  // HP is left alone, so an enemy can be bitten any number of times and stays a valid target.
  void GetHit(float damage) override { hits.emplace_back(Time::time(), damage); }
  void PlayRoarSound() override {}
  void PlayAttackSound() override {}
  void Die() override {}
  void HitCharacter() override {}
};
HORDE_DEFINE_COMPONENT(BittenEnemy)
void BittenEnemy::Describe(TypeBuilder<BittenEnemy>&) {}

namespace {

// Build makes a stage of recording enemies, a player who stands still and one pet that follows
// them. Tests start and stop the attack on the pet itself or through the player's SetFireReady,
// step the world, then count bites and read the pet's agent. Build must run before anything else,
// since the pointers are null until then.
struct PetTest : ::testing::Test {
  test::TestWorld world;
  CharacterControl* player = nullptr;
  PathAgent* playerAgent = nullptr;
  SingleStageManager* stage = nullptr;
  PetBehavior* pet = nullptr;
  std::vector<BittenEnemy*> enemies;

  // The player stands at (0, 0, -6), so the pet's place beside them is (-2, 0, -3).
  static constexpr Vec3 kPetPlace{-2, 0, -3};
  // 1.5 units ahead of the pet's place, so hardly any run is needed and the first bite lands
  // within 1.7 s of the start.
  static constexpr Vec3 kNearPet{-2, 0, -1.5f};

  // Enemies at these positions, in this list order; the pet starts at its place.
  void Build(std::vector<Vec3> enemyPositions) {
    world.Start([&](Scene& s) {
      auto* ground = s.CreateObject("Ground")->AddComponent<NavSurface>();
      ground->center = Vec3(0, -0.5f, 0);
      ground->size = Vec3(60, 1, 60);
      GameObject* rig = s.CreateObject("Player Rig");
      rig->transform().SetPosition(Vec3(0, 0, -6));
      playerAgent = rig->AddComponent<PathAgent>();
      // Keeps the player in place, so the expected pet positions stay fixed.
      playerAgent->canMove = false;
      player = s.CreateObject("Character Control")->AddComponent<CharacterControl>();
      player->CharacterTarget = Handle<PathAgent>(playerAgent);
      GameObject* stageObject = s.CreateObject("Stage");
      stage = stageObject->AddComponent<SingleStageManager>();
      for (size_t i = 0; i < enemyPositions.size(); ++i) {
        GameObject* e = s.CreateObject("Zombie " + std::to_string(i), stageObject);
        e->transform().SetPosition(enemyPositions[i]);
        enemies.push_back(e->AddComponent<BittenEnemy>());
        // Filled in step with the enemies vector, so one index names the same enemy in both.
        stage->EnemyList.emplace_back(e);
      }
      GameObject* petObject = s.CreateObject("Pet");
      petObject->transform().SetPosition(kPetPlace);
      petObject->AddComponent<PathAgent>();
      pet = petObject->AddComponent<PetBehavior>();
      pet->AttackTime = 1.0f;
      pet->AttackDamage = 25.0f;
      // Differs from the travel speed of 7, so maxSpeed tells which of the two modes set it.
      pet->MoveSpeed = 3.0f;
    });
    ASSERT_TRUE(Navigation::Scan());
    // Set directly instead of through MoveToTarget: the pet finds its enemies through this target,
    // while the player is never sent running.
    player->MoveTarget = Handle<GameObject>(&stage->gameObject());
    player->AddFollower(&pet->gameObject());
    // petAgent() dereferences AI, so joining the player must have filled it in.
    ASSERT_TRUE(pet->AI);
  }
  PathAgent& petAgent() { return *pet->AI; }
  int TotalBites() {
    int n = 0;
    for (auto* e : enemies) n += static_cast<int>(e->hits.size());
    return n;
  }
};

TEST_F(PetTest, JoiningSendsThePetBesideThePlayerAtTravelSpeed) {
  Build({});
  EXPECT_EQ(player->Followers.size(), 1u);
  // With the player at (0, 0, -6) this gives (-2, 0, -3), the same point as kPetPlace.
  const Vec3 expected = playerAgent->transform().TransformPoint(Vec3(-2, 0, 3));
  EXPECT_NEAR(glm::distance(petAgent().destination(), expected), 0.0f, 0.05f);
  EXPECT_EQ(petAgent().maxSpeed, 7.0f);
  EXPECT_EQ(petAgent().endReachedDistance, 0.1f);
  EXPECT_FALSE(petAgent().isStopped);
}

TEST_F(PetTest, LeavingAStageSendsThePetToTheNextAtSevenWhateverItsAttackSpeed) {
  Build({kNearPet});
  // The attack starts through the player here, as SetFireReady passes it on to the followers.
  player->SetFireReady(true);
  world.Seconds(0.5);  // paused before its first run, at its attack speed
  EXPECT_EQ(petAgent().maxSpeed, 3.0f);
  GameObject* next = world.scene().CreateObject("Next Stage");
  next->transform().SetPosition(Vec3(5, 0, 10));
  player->SetFireReady(false);
  EXPECT_FALSE(pet->IsAttacking);
  player->MoveToTarget(next);
  EXPECT_EQ(petAgent().maxSpeed, 7.0f);
  EXPECT_EQ(petAgent().endReachedDistance, 0.1f);
  EXPECT_NEAR(glm::distance(petAgent().destination(), Vec3(4, 0, 13)), 0.0f, 0.05f);
  world.Seconds(2);  // the stopped routine neither bites nor takes the pet back
  // 2.5 s have passed since the attack began, and an enemy this near would have been bitten by 1.7
  // s.
  EXPECT_EQ(TotalBites(), 0);
  EXPECT_NEAR(glm::distance(petAgent().destination(), Vec3(4, 0, 13)), 0.0f, 0.05f);
}

TEST_F(PetTest, NearestEnemyWinsAndTiesGoToTheEarlierInTheList) {
  struct Case {
    std::vector<Vec3> positions;
    int expected;
  };
  // Distances are taken from the pet at (-2, 0, -3). The first case gives 8, 4 and 6, so index 1
  // wins; the second gives 3 and 3, so the earlier one does; the third gives 12, 5 and 5, so index
  // 1 wins over index 2.
  const std::vector<Case> cases = {
      {{Vec3(-2, 0, 5), Vec3(-2, 0, 1), Vec3(4, 0, -3)}, 1},
      {{Vec3(1, 0, -3), Vec3(-5, 0, -3)}, 0},                  // equal distances
      {{Vec3(-2, 0, 9), Vec3(-2, 0, -8), Vec3(-2, 0, 2)}, 1},  // equal again, behind first
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Build appends to this vector, so pointers left from the last round would shift the expected
    // index.
    enemies.clear();
    Build(cases[i].positions);
    pet->StartAttack();
    // Read before any frame runs, so the pet is still at its starting place.
    EXPECT_EQ(pet->GetNearestEnemy(), &enemies[cases[i].expected]->gameObject());
  }
}

TEST_F(PetTest, AttackCyclePausesRunsAnimatesThenBitesTheNearest) {
  Build({Vec3(-2, 0, 5), Vec3(-2, 0, 2)});
  world.Seconds(1);  // settled beside the player
  const double start = Time::time();
  pet->StartAttack();
  // The enemies are 8 and 5 units away. The wait ends on the first bite, which is why the log
  // counts below are exactly one.
  ASSERT_TRUE(world.FramesUntil([&] { return TotalBites() > 0; }, 600));
  ASSERT_EQ(enemies[1]->hits.size(), 1u);
  EXPECT_TRUE(enemies[0]->hits.empty());
  EXPECT_EQ(enemies[1]->hits[0].second, 25.0f);
  // Only a lower bound, since the run adds its own time to the pause; the small allowance covers
  // rounding in the summed frame times.
  EXPECT_GE(enemies[1]->hits[0].first - start, 1.5 - 1e-4);
  EXPECT_EQ(Log::CapturedCount("Reach TG"), 1);
  EXPECT_EQ(Log::CapturedCount("Attack Zombie"), 1);
  EXPECT_LE(glm::distance(pet->transform().position(), enemies[1]->transform().position()), 2.1f);
  // The next cycle pauses again before its bite.
  const double firstBite = enemies[1]->hits[0].first;
  ASSERT_TRUE(world.FramesUntil([&] { return TotalBites() > 1; }, 600));
  EXPECT_GE(enemies[1]->hits[1].first - firstBite, 1.5 - 1e-4);
}

TEST_F(PetTest, SecondStartWhileAttackingIsIgnored) {
  Build({kNearPet});
  pet->StartAttack();
  world.Seconds(0.5);
  pet->StartAttack();
  // 1.7 s after the first start but only 1.2 s after the second. Had the second call restarted the
  // cycle, no bite could have landed yet.
  world.Seconds(1.2);
  EXPECT_EQ(TotalBites(), 1);
}

TEST_F(PetTest, StoppingDuringTheAttackAnimationCancelsTheBite) {
  Build({kNearPet});
  pet->StartAttack();
  // This log line comes before the bite, so the stop below falls between the start of the
  // animation and the damage.
  ASSERT_TRUE(world.FramesUntil([&] { return Log::CapturedCount("Attack Zombie") == 1; }, 600));
  world.Frames(10);
  pet->StopAttack();
  // Long enough for a bite from a cycle that was still running.
  world.Seconds(3);
  EXPECT_EQ(TotalBites(), 0);
}

TEST_F(PetTest, NoEnemiesLeftStopsTheAttackUntilTheNextStart) {
  Build({kNearPet});
  pet->StartAttack();
  stage->EnemyList.clear();  // the stage's own list: the pet sees it shrink
  world.Seconds(1.2);
  EXPECT_FALSE(pet->IsAttacking);
  // An enemy coming back does not wake the pet; the attack has ended and needs a new StartAttack.
  stage->EnemyList.emplace_back(&enemies[0]->gameObject());
  world.Seconds(3);
  EXPECT_EQ(TotalBites(), 0);
  // Accepted because IsAttacking has gone back to false; a start during an attack would be
  // ignored.
  pet->StartAttack();
  world.Seconds(1.7);
  EXPECT_EQ(TotalBites(), 1);
}

TEST_F(PetTest, PausedGameHoldsTheAttack) {
  Build({kNearPet});
  pet->StartAttack();
  Time::SetTimeScale(0);
  // Frames go on while game time stands still, so the pause before the bite makes no progress.
  world.Seconds(5);
  EXPECT_EQ(TotalBites(), 0);
  // The held attack carries on from here without another StartAttack.
  Time::SetTimeScale(1);
  world.Seconds(1.7);
  EXPECT_EQ(TotalBites(), 1);
}

}  // namespace
}  // namespace horde
