// The two bosses on a baked mesh: the roar before the walk, arrival by remaining path (heavy) or by
// straight distance (fast), the blows, the fast boss's dodge and its cool-down, broken legs, coins.
#include <cmath>
#include <string>

#include "combat/boss_heavy_control.h"
#include "combat/boss_run_fast_control.h"
#include "enemies_test_rig.h"
#include "platform/render/mesh_renderer.h"

namespace horde::test {
namespace {

// Takes the heavy and the fast boss through Build, Prepare and Begin, then compares the agent's
// settings, the animator flags, the log and the player's health with what each phase should leave
// behind. The phases are roar, walk and attack, with the sideways dash as a detour of the fast
// boss. The boss and fast accessors cast without a check, so the index must belong to a template
// of that class. TearDown stops the log capture, so a test that ends early on a failed assertion
// does not leave it running for the next one.
class BossTest : public EnemyStageTest {
 protected:
  BossControl& boss(size_t i = 0) { return static_cast<BossControl&>(enemy(i)); }
  BossRunFastControl& fast(size_t i = 0) { return static_cast<BossRunFastControl&>(enemy(i)); }
  void TearDown() override { Log::StopCapture(); }
};

TEST_F(BossTest, BothRoarAndStartWalkingOnlyASecondAndAHalfLater) {
  for (const char* id : {"heavy_boss", "fast_boss"}) {
    SCOPED_TRACE(id);
    // Build appends to this list, so without the clearing index 0 would still point at the boss of
    // the previous round.
    enemies.clear();
    Build({{id, {0, 0, 14}}});
    Prepare();
    Begin();
    world.Frames(1);
    EXPECT_EQ(anim().GetNextStateName(0), "Roar");
    // With the single frame before it this ends just short of 1.5 seconds, and the 0.15 further
    // down passes it.
    world.Seconds(1.4);
    EXPECT_FALSE(boss().GetIsActive());
    EXPECT_LT(glm::distance(position(), Vec3(0, 0, 14)), 0.01f);
    world.Seconds(0.15);
    EXPECT_TRUE(boss().GetIsActive());
    EXPECT_EQ(agent().maxSpeed, boss().MoveSpeed);
    EXPECT_FALSE(agent().isStopped);
    EXPECT_LT(glm::distance(agent().destination(), kTargetPoint), 0.01f);
    EXPECT_TRUE(anim().GetBool("IsMoving"));
    world.Seconds(1.0);
    // The boss walks towards smaller z. Half the distance of a full second at MoveSpeed is enough,
    // which leaves room for speeding up.
    EXPECT_LT(position().z, 14.0f - 0.5f * boss().MoveSpeed);
  }
}

TEST_F(BossTest, TheHeavyBossArrivesByRemainingPathNotStraightDistance) {
  // A long wall beside the target point: the boss walks up its far side, within 3 of the point in a
  // straight line but with a long way round still to go.
  Build({{"heavy_boss", {1.8f, 0, -3}}}, {{Vec3(0.8f, 1, -2.75f), Vec3(0.5f, 2, 15.5f)}});
  Prepare();
  Begin();
  // The wall reaches from z -10.5, beyond the ground's edge at -10, to z 5. Walking up at about x
  // 1.8, the boss passes the point at z 1.5 less than 2 away, yet still has to go round the end at
  // z 5 and come back.
  bool straightWasShortWhileWalking = false;
  ASSERT_TRUE(world.FramesUntil(
      [&] {
        if (!boss().GetReachedPlayer() && glm::distance(position(), kTargetPoint) <= 3.0f)
          straightWasShortWhileWalking = true;
        return boss().GetReachedPlayer();
      },
      60 * 30));
  // Without this the test would prove nothing: the boss must have been within 3 in a straight line
  // while it was still walking.
  EXPECT_TRUE(straightWasShortWhileWalking);
  EXPECT_LE(agent().remainingDistance(), BossHeavyControl::kArrivalPath);
  // The lower bound shows that it stopped on crossing the limit and did not walk on for a while
  // first.
  EXPECT_GT(agent().remainingDistance(), BossHeavyControl::kArrivalPath - 0.2f);
  EXPECT_EQ(agent().maxSpeed, 0.0f);
  EXPECT_FALSE(agent().isStopped);  // the heavy one only loses its speed
  EXPECT_FALSE(anim().GetBool("IsMoving"));
}

TEST_F(BossTest, TheFastBossArrivesWithinThreeOfThePointAndSetsItsStopFlag) {
  Build({{"fast_boss", {0, 0, 12}}});
  Prepare();
  Begin();
  ASSERT_TRUE(world.FramesUntil([&] { return boss().GetReachedPlayer(); }, 60 * 20));
  const float d = glm::distance(position(), kTargetPoint);
  EXPECT_LE(d, BossRunFastControl::kArrivalDistance);
  EXPECT_GT(d, BossRunFastControl::kArrivalDistance - 0.2f);
  // Unlike the heavy boss, the fast one sets the stop flag as well as a speed of 0.
  EXPECT_TRUE(agent().isStopped);
  EXPECT_EQ(agent().maxSpeed, 0.0f);
}

TEST_F(BossTest, ArrivedBossesStrikeEveryAttackTimeAndSaySo) {
  for (const char* id : {"heavy_boss", "fast_boss"}) {
    SCOPED_TRACE(id);
    enemies.clear();
    Build({{id, {0, 0, 9}}});
    Prepare();
    // Set after Prepare and before Begin, so that the first attack already uses these values.
    boss().AttackTime = 1.5f;
    boss().AttackDamage = 0.25f;
    Begin();
    ASSERT_TRUE(world.FramesUntil([&] { return boss().GetReachedPlayer(); }, 60 * 20));
    Log::StartCapture();
    const double stoppedAt = Time::time();
    const std::vector<double> blows = BlowTimes(3.8);
    ASSERT_EQ(blows.size(), 2u);
    // The first attack starts 1.5 seconds after arrival and its blow lands 0.5 later, at 2.0; the
    // next follows at 3.5. A third would come at 5.0, outside the 3.8 seconds watched. The
    // tolerance is one and a half frames.
    EXPECT_NEAR(blows[0] - stoppedAt, 2.0, 1.5 / 60.0);
    EXPECT_NEAR(blows[1] - stoppedAt, 3.5, 1.5 / 60.0);
    EXPECT_FLOAT_EQ(player->HP, 0.5f);
    EXPECT_EQ(Log::CapturedCount("Attack Player"), 2);
    Log::StopCapture();
  }
}

TEST_F(BossTest, AHitOnTheWayMakesTheFastBossDashSidewaysThenWalkOnWithNewAgentValues) {
  Build({{"fast_boss", {0, 0, 16}}});
  Prepare();
  Begin();
  // Past the roar of 1.5 seconds, so that the hit meets a walking boss.
  world.Seconds(2.0);
  Log::StartCapture();
  fast().SetHitReaction("Body");
  EXPECT_TRUE(fast().GetIsEscaping());
  EXPECT_TRUE(anim().GetBool("Sprint"));
  EXPECT_EQ(Log::CapturedCount("Hit Boss"), 1);
  // The side is logged as 1.5 or -1.5, so the sum counts dodges whichever way they went.
  EXPECT_EQ(Log::CapturedCount("1.5") + Log::CapturedCount("-1.5"), 1);
  // Seen from the boss, x is the sideways part of the dash and z the forward part, whatever
  // direction it faces in the world.
  const Vec3 local = fast().transform().InverseTransformPoint(agent().destination());
  EXPECT_NEAR(std::fabs(local.x), BossRunFastControl::kDodgeSide, 0.02f);
  EXPECT_EQ(local.x > 0, Log::CapturedCount("1.5") == 1);
  EXPECT_GE(local.z, BossRunFastControl::kDodgeMinForward - 0.02f);
  EXPECT_LE(local.z, BossRunFastControl::kDodgeMaxForward + 0.02f);
  EXPECT_EQ(agent().maxSpeed, BossRunFastControl::kDodgeSpeed);
  // Turning is off during the dash, so the boss moves sideways without facing its destination.
  EXPECT_FALSE(agent().enableRotation);
  EXPECT_EQ(agent().acceleration, BossRunFastControl::kDodgeAcceleration);
  EXPECT_EQ(agent().rotationSpeed, BossRunFastControl::kDodgeRotationSpeed);

  world.Seconds(0.52);
  EXPECT_FALSE(anim().GetBool("Sprint"));
  // The dash is over after half a second but the escaping flag stays up, and that is what holds
  // back the next dodge.
  EXPECT_TRUE(fast().GetIsEscaping());
  EXPECT_EQ(agent().maxSpeed, fast().MoveSpeed);
  EXPECT_LT(glm::distance(agent().destination(), kTargetPoint), 0.01f);
  EXPECT_EQ(agent().acceleration, BossRunFastControl::kWalkAcceleration);
  EXPECT_EQ(agent().rotationSpeed, BossRunFastControl::kWalkRotationSpeed);
  EXPECT_TRUE(agent().enableRotation);

  // A second hit while recovering starts no dodge; one after the 2.5 s do.
  world.Seconds(0.5);
  fast().SetHitReaction("Head");
  EXPECT_EQ(agent().maxSpeed, fast().MoveSpeed);
  // The hit is logged even though no dodge follows, so this count runs ahead of the dodge count.
  EXPECT_EQ(Log::CapturedCount("Hit Boss"), 2);
  EXPECT_EQ(Log::CapturedCount("1.5") + Log::CapturedCount("-1.5"), 1);
  // 0.52 + 0.5 + 1.55 = 2.57 seconds since the dodge began, just past the 2.5 of the cool-down.
  world.Seconds(1.55);
  EXPECT_FALSE(fast().GetIsEscaping());
  fast().SetHitReaction("Head");
  EXPECT_EQ(agent().maxSpeed, BossRunFastControl::kDodgeSpeed);
  EXPECT_EQ(Log::CapturedCount("1.5") + Log::CapturedCount("-1.5"), 2);
}

TEST_F(BossTest, TheDodgeSideIsExactlyOneAndAHalfEitherWay) {
  Build({{"fast_boss", {0, 0, 28}}});
  Prepare();
  fast().MoveSpeed = 0.2f;  // slow, so that many dodges fit before it arrives
  Begin();
  world.Seconds(1.6);
  bool left = false, right = false;
  // The side changes by chance, so ten tries are made; at even odds all ten would fall on one side
  // about once in 512 runs.
  for (int i = 0; i < 10; ++i) {
    fast().SetHitReaction("Body");
    ASSERT_TRUE(fast().GetIsEscaping());
    const Vec3 local = fast().transform().InverseTransformPoint(agent().destination());
    EXPECT_NEAR(std::fabs(local.x), BossRunFastControl::kDodgeSide, 0.02f);
    EXPECT_GE(local.z, BossRunFastControl::kDodgeMinForward - 0.02f);
    EXPECT_LE(local.z, BossRunFastControl::kDodgeMaxForward + 0.02f);
    (local.x > 0 ? right : left) = true;
    // Slightly more than the 2.5 seconds of the cool-down, so that the next hit can start a dodge
    // again.
    world.Seconds(2.55);
    ASSERT_FALSE(fast().GetIsEscaping());
  }
  EXPECT_TRUE(left && right);
}

TEST_F(BossTest, AnArrivedFastBossDoesNotDodge) {
  Build({{"fast_boss", {0, 0, 8}}});
  Prepare();
  Begin();
  ASSERT_TRUE(world.FramesUntil([&] { return boss().GetReachedPlayer(); }, 60 * 20));
  fast().SetHitReaction("Body");
  EXPECT_FALSE(fast().GetIsEscaping());
  EXPECT_EQ(agent().maxSpeed, 0.0f);
}

TEST_F(BossTest, ALegHitLeavesABossWalkingAtFullSpeed) {
  Build({{"heavy_boss", {0, 0, 16}}});
  Prepare();
  Begin();
  world.Seconds(2.0);
  HitDetector* leg = Part("RightLeg");
  ASSERT_NE(leg, nullptr);
  leg->PartGetHit(100);
  // Called directly on top of the leg hit, so that the request to crawl itself is shown to leave a
  // boss's speed alone.
  boss().TurnToCrawl();
  EXPECT_EQ(agent().maxSpeed, boss().MoveSpeed);
  world.Seconds(1.0);
  // The real velocity is measured too, since the speed limit alone would not show that the boss
  // keeps walking.
  EXPECT_NEAR(glm::length(agent().velocity()), boss().MoveSpeed, 0.05f);
}

TEST_F(BossTest, ABossDropsTenToTwelveCoinsAndTakesTheBossDeadMaterial) {
  std::vector<EnemyPlacement> bosses;
  // Even numbers are fast bosses and odd ones heavy, three of each, spread from x -10 to 10 in
  // steps of 4.
  for (int i = 0; i < 6; ++i) bosses.push_back({i % 2 ? "heavy_boss" : "fast_boss", {-10.0f + 4.0f * i, 0, 16}});
  Build(bosses);
  Prepare();
  for (size_t i = 0; i < bosses.size(); ++i) {
    // Coins of earlier bosses stay on the ground, so each drop is measured as a difference.
    const size_t before = effects->moneyOnGround();
    enemy(i).GetHit(enemy(i).HP);
    const size_t dropped = effects->moneyOnGround() - before;
    EXPECT_GE(dropped, 10u);
    EXPECT_LE(dropped, 12u);
    EXPECT_EQ(MeshRenderer::FindBody(enemy(i).gameObject())->material(0), &bossDeadMaterial);
  }
}

}  // namespace
}  // namespace horde::test
