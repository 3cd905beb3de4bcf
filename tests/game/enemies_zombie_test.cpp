// The ordinary zombie on a baked mesh: its walk blend and random poses, the walk to the stage's
// target point and the stop within reach of the player, the blows' timing, crawling after a lost
// leg (walking, stopped, not yet started) and the coins it drops.
#include <set>
#include <string>

#include "combat/enemy_control.h"
#include "enemies_test_rig.h"

namespace horde::test {
namespace {

// Runs the enemy control of an ordinary zombie inside the shared enemy stage. A test places its
// enemies with Build, sets them up with Prepare and starts them with Begin, and adjusts public
// values such as MoveSpeed or AttackTime between those calls. It then steps frames through the
// world and reads the outcome from the agent, the animator parameters and the player's HP. The
// order matters: an enemy that has been set up but not started stands still.
class ZombieTest : public EnemyStageTest {
 protected:
  // The cast is unchecked, so the enemy at this index has to be one whose control really is an
  // EnemyControl.
  EnemyControl& zombie(size_t i = 0) { return static_cast<EnemyControl&>(enemy(i)); }
  float Param(const char* name, size_t i = 0) { return anim(i).GetFloat(name); }
};

TEST(ZombieWalkBlend, StepsAtHalfOneAndOneAndAHalf) {
  // Limits belong to the lower step: 0.5 still gives 0 while 0.51 gives 0.3. The comparison is
  // exact, so WalkBlend has to return these very floats, not a value interpolated near them.
  const struct {
    float speed, blend;
  } cases[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.51f, 0.3f}, {1.0f, 0.3f},
               {1.2f, 0.6f}, {1.5f, 0.6f}, {1.6f, 1.0f},  {3.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_EQ(EnemyControl::WalkBlend(c.speed), c.blend) << c.speed;
}

TEST_F(ZombieTest, SetUpWritesTheWalkBlendAndRandomPosesOfZeroOrOne) {
  std::vector<EnemyPlacement> crowd;
  for (int i = 0; i < 12; ++i) crowd.push_back({"zombie_khaki", {-6.0f + static_cast<float>(i), 0, 14}});
  Build(crowd);
  // Changed before Prepare because the set-up writes the blend. 1.6 lies above the last limit of
  // 1.5 and gives 1.0.
  zombie(0).MoveSpeed = 1.6f;
  Prepare();
  EXPECT_EQ(Param("MoveSpeed", 0), 1.0f);
  EXPECT_EQ(Param("MoveSpeed", 1), 0.3f);  // the template's 1.0
  std::set<float> idle, move;
  for (size_t i = 0; i < crowd.size(); ++i) {
    idle.insert(Param("IdlePose", i));
    move.insert(Param("MovePose", i));
    EXPECT_GE(Param("AttackPose", i), 0.0f);
    EXPECT_LE(Param("AttackPose", i), 1.0f);
    EXPECT_FALSE(anim(i).GetBool("IsCrawling"));
  }
  // Sets drop duplicates, so equality shows both that no other pose was drawn and that 0 and 1
  // each came up among the twelve zombies.
  EXPECT_EQ(idle, (std::set<float>{0.0f, 1.0f}));
  EXPECT_EQ(move, (std::set<float>{0.0f, 1.0f}));
}

TEST_F(ZombieTest, WalksToTheTargetPointAndStopsWithinReachOfThePlayer) {
  Build({{"zombie_rust", {1, 0, 10}}});
  Prepare();
  world.Seconds(1.0);
  EXPECT_LT(glm::distance(position(), Vec3(1, 0, 10)), 0.01f);  // set up, not started: it stands
  Begin();
  EXPECT_TRUE(zombie().GetIsActive());
  EXPECT_EQ(zombie().GetTargetPos(), kTargetPoint);
  EXPECT_EQ(agent().maxSpeed, zombie().MoveSpeed);
  EXPECT_TRUE(anim().GetBool("IsMoving"));
  world.Seconds(2.0);
  EXPECT_NEAR(glm::length(agent().velocity()), zombie().MoveSpeed, 0.1f);

  ASSERT_TRUE(world.FramesUntil([&] { return zombie().GetReachedPlayer(); }, 60 * 15));
  const float reach = glm::distance(position(), character->transform().position());
  EXPECT_LE(reach, EnemyControl::kReach);
  // The lower bound shows that it stops as soon as it is within reach and does not walk on. At a
  // speed of 1, a frame covers about 0.017.
  EXPECT_GT(reach, EnemyControl::kReach - 0.1f);
  EXPECT_TRUE(agent().isStopped);
  EXPECT_EQ(agent().maxSpeed, 0.0f);
  EXPECT_FALSE(anim().GetBool("IsMoving"));
  const Vec3 stoppedAt = position();
  world.Seconds(3.0);
  EXPECT_LT(glm::distance(position(), stoppedAt), 0.01f);
}

TEST_F(ZombieTest, StandsWithoutStrikingWhereItsPathEndsOutOfReach) {
  Build({{"zombie_rust", {0, 0, 10}}});
  Prepare();
  character->transform().SetPosition(Vec3(0, 0, -3));  // 4.5 behind the target point
  Begin();
  ASSERT_TRUE(world.FramesUntil([&] { return agent().reachedDestination(); }, 60 * 15));
  world.Seconds(3.0);
  EXPECT_FALSE(zombie().GetReachedPlayer());
  EXPECT_EQ(player->HP, 1.0f);
  character->transform().SetPosition(Vec3(0, 0, 1));  // the player steps up: the check runs on
  // One frame is enough, so the reach is still checked after the path has ended. The player now
  // stands 0.5 from the target point, which lies at z = -3 + 4.5 = 1.5.
  world.Frames(1);
  EXPECT_TRUE(zombie().GetReachedPlayer());
}

TEST_F(ZombieTest, BlowsLandHalfASecondAfterEachAttackEveryAttackTimeAfterTheStop) {
  Build({{"zombie_rust", {0, 0, 6}}});
  Prepare();
  zombie().AttackTime = 2.0f;
  zombie().AttackDamage = 0.08f;
  Begin();
  ASSERT_TRUE(world.FramesUntil([&] { return zombie().GetReachedPlayer(); }, 60 * 10));
  const double stoppedAt = Time::time();
  float loss = 0;
  const std::vector<double> blows = BlowTimes(7.0, &loss);
  ASSERT_EQ(blows.size(), 3u);
  const double dt = 1.0 / 60.0;
  // The first attack starts one AttackTime after the stop and its blow lands 0.5 s later: 2.0 +
  // 0.5 = 2.5, then 4.5 and 6.5. A fourth at 8.5 would fall outside the 7 seconds. The tolerance
  // of one and a half frames is there because time advances in whole frames.
  for (size_t i = 0; i < blows.size(); ++i) EXPECT_NEAR(blows[i] - stoppedAt, 2.5 + 2.0 * i, 1.5 * dt) << i;
  EXPECT_NEAR(loss, 3 * 0.08f, 1e-5f);
  EXPECT_EQ(anim().GetCurrentStateName(0).substr(0, 6), "Attack");  // the third attack is playing

  // Death ends the routine: no blow follows.
  zombie().Die();
  EXPECT_TRUE(BlowTimes(5.0).empty());
}

TEST_F(ZombieTest, ALegLostWhileWalkingMakesItCrawlOnAtHalfSpeed) {
  Build({{"zombie_rust", {0, 0, 14}}});
  Prepare();
  zombie().MoveSpeed = 1.4f;
  Begin();
  world.Seconds(1.5);
  HitDetector* leg = Part("LeftLeg");
  ASSERT_NE(leg, nullptr);
  ASSERT_TRUE(leg->GetIsBreakable());
  leg->PartGetHit(leg->GetPartHP());  // the leg's whole health: it comes off
  EXPECT_TRUE(zombie().GetIsCrawling());
  EXPECT_EQ(leg->transform().localScale(), Vec3(0.0f));
  EXPECT_EQ(zombie().MoveSpeed, EnemyControl::kCrawlSpeed);
  EXPECT_EQ(agent().maxSpeed, EnemyControl::kCrawlSpeed);
  EXPECT_EQ(Param("MoveSpeed"), 0.0f);
  EXPECT_TRUE(anim().GetBool("IsCrawling"));
  world.Seconds(1.5);
  EXPECT_NEAR(glm::length(agent().velocity()), EnemyControl::kCrawlSpeed, 0.05f);
  EXPECT_EQ(anim().GetCurrentStateName(0), "Crawl");
  EXPECT_FALSE(zombie().GetReachedPlayer());
}

TEST_F(ZombieTest, ALegLostAfterTheStopCrawlsInPlaceAndKeepsStriking) {
  Build({{"zombie_rust", {0, 0, 6}}});
  Prepare();
  Begin();
  ASSERT_TRUE(world.FramesUntil([&] { return zombie().GetReachedPlayer(); }, 60 * 10));
  const Vec3 stoppedAt = position();
  zombie().TurnToCrawl();
  // The agent gets the crawl speed although it has arrived, so isStopped alone holds it in place.
  // A crawl that cleared the flag would set it moving again.
  EXPECT_EQ(agent().maxSpeed, EnemyControl::kCrawlSpeed);
  EXPECT_TRUE(agent().isStopped);
  // The window is 0.1 s longer than one full wait plus the blow's delay of 0.5 s. One blow fits; a
  // second would mean that turning to crawl had started another attack routine.
  EXPECT_EQ(BlowTimes(zombie().AttackTime + 0.6).size(), 1u);
  EXPECT_LT(glm::distance(position(), stoppedAt), 0.01f);
}

TEST_F(ZombieTest, ALegLostBeforeTheStartSetsTheCrawlSpeedTheStartHandsOn) {
  Build({{"zombie_rust", {0, 0, 10}}});
  Prepare();
  // The crawl has to change MoveSpeed itself, or Begin would hand the agent the walking speed.
  zombie().TurnToCrawl();
  Begin();
  EXPECT_EQ(agent().maxSpeed, EnemyControl::kCrawlSpeed);
  EXPECT_EQ(Param("MoveSpeed"), 0.0f);
}

TEST_F(ZombieTest, EachDeathDropsThreeOrFourCoins) {
  std::vector<EnemyPlacement> crowd;
  for (int i = 0; i < 10; ++i) crowd.push_back({"zombie_slate", {-5.0f + static_cast<float>(i), 0, 14}});
  Build(crowd);
  Prepare();
  std::set<size_t> drops;
  for (size_t i = 0; i < crowd.size(); ++i) {
    // Coins of earlier deaths still lie on the ground, so each death is measured as a difference.
    const size_t before = effects->moneyOnGround();
    enemy(i).GetHit(1000);
    const size_t dropped = effects->moneyOnGround() - before;
    EXPECT_TRUE(dropped == 3 || dropped == 4) << dropped;
    drops.insert(dropped);
  }
  EXPECT_EQ(drops.size(), 2u);  // both counts come up in ten deaths with this seed
}

}  // namespace
}  // namespace horde::test
