// What every enemy shares, on the shipped zombie: wiring by the stage, health and death, the hit
// reaction's gate, break attempts, the death timeline (ragdoll, despawn) and the blow's check.
#include <algorithm>
#include <string>

#include "combat/enemy_control.h"
#include "enemies_test_rig.h"
#include "platform/navigation/local_avoidance.h"
#include "platform/render/mesh_renderer.h"

namespace horde::test {
namespace {

// Puts shipped zombies on a small stage and checks the behaviour they inherit. Build leaves the
// enemies hidden, Prepare shows and wires them, and Begin sets them going; a test leaves Begin out
// when it calls the enemy's methods by hand. Delays are checked from both sides, with one look
// shortly before the moment and one shortly after. Animator states are read a frame after the call
// that asks for them, because the animator has to advance before it reports the next state.
class EnemyBaseTest : public EnemyStageTest {};

TEST_F(EnemyBaseTest, TheStageGathersHidesAndThenWiresItsEnemies) {
  Build({{"zombie_rust", {-2, 0, 10}}, {"zombie_plum", {2, 0, 10}}});
  ASSERT_EQ(stage->EnemyList.size(), 2u);
  EXPECT_FALSE(enemy(0).gameObject().activeSelf());
  // Must come before Prepare, where health is handed out: from 100 the enemy takes 100, the head
  // 50 and the left hand 20, while the torso, which is not breakable, gets 0.
  enemy(0).MaxHP = 100;
  Prepare();
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(enemy(i).gameObject().activeSelf());
    EXPECT_TRUE(enemy(i).AI);
    EXPECT_TRUE(enemy(i).Anim);
    EXPECT_EQ(enemy(i).GetStageParent(), stage);
    const auto bodies = Bodies(i);
    EXPECT_EQ(bodies.size(), 6u);
    for (Rigidbody* body : bodies) {
      // While the enemy lives the animation moves the bodies, so physics must not; death turns
      // this round.
      EXPECT_TRUE(body->isKinematic()) << body->gameObject().name;
      ASSERT_NE(body->GetComponent<HitDetector>(), nullptr) << body->gameObject().name;
      EXPECT_EQ(body->GetComponent<HitDetector>()->GetEnemy(), &enemy(i));
    }
  }
  EXPECT_EQ(enemy(0).HP, 100.0f);
  // Breakable parts take their health from the enemy they were handed.
  EXPECT_EQ(Part("Head")->GetPartHP(), 50.0f);
  EXPECT_EQ(Part("LeftHand")->GetPartHP(), 20.0f);
  EXPECT_EQ(Part("Body")->GetPartHP(), 0.0f);
}

TEST_F(EnemyBaseTest, AHitEqualToTheHealthLeftKillsAndTheStageHearsOfItOnce) {
  Build({{"zombie_rust", {-2, 0, 10}}, {"zombie_slate", {2, 0, 10}}});
  Prepare();
  Begin();
  enemy(0).GetHit(25);
  EXPECT_EQ(enemy(0).HP, enemy(0).MaxHP - 25);
  EXPECT_FALSE(enemy(0).IsDead);
  // Health is not clamped at the top: a negative hit raises it past full.
  enemy(1).GetHit(-10);
  EXPECT_EQ(enemy(1).HP, enemy(1).MaxHP + 10);

  // Three hits in one frame: the first kills, the others find it dead.
  enemy(0).GetHit(enemy(0).HP);
  EXPECT_EQ(enemy(0).HP, 0.0f);
  EXPECT_TRUE(enemy(0).IsDead);
  enemy(0).GetHit(30);
  enemy(0).GetHit(30);
  // Hits on a dead enemy are dropped whole: the health stays at 0 instead of falling to -60.
  EXPECT_EQ(enemy(0).HP, 0.0f);
  // Only one entry has left the list although three hits arrived, so the death was reported once.
  EXPECT_EQ(stage->EnemyList.size(), 1u);
  // The other zombie is still alive, so the move to the next status must not be scheduled yet.
  EXPECT_FALSE(stage->IsInvoking("MoveToNextStatus"));

  // The last death moves the stage on a second later.
  enemy(1).GetHit(1000);
  EXPECT_TRUE(stage->EnemyList.empty());
  world.Seconds(0.9);
  EXPECT_EQ(stage->StageStatus, SingleStageManager::SType::ShootingEnemy);
  world.Seconds(0.2);
  EXPECT_NE(stage->StageStatus, SingleStageManager::SType::ShootingEnemy);
}

TEST_F(EnemyBaseTest, OneReactionPlaysPerSevenTenthsOfASecondAndNoneOnceDead) {
  Build({{"zombie_rust", {0, 0, 12}}});
  Prepare();
  const float hp = enemy().HP;
  enemy().SetHitReaction("Head");
  enemy().GetHit(5);
  EXPECT_TRUE(enemy().JustGetHit);
  world.Frames(1);
  // The reaction is still blending in after one frame, which is why it shows up as the next state
  // and not as the current one.
  EXPECT_EQ(anim().GetNextStateName(EnemyBehavior::kHitLayer), "Hit Head");

  world.Seconds(0.3);
  enemy().SetHitReaction("Body");  // inside the gate: no new reaction, health still lost
  enemy().GetHit(5);
  world.Frames(1);
  // Both the current and the next state are checked, since an unwanted reaction could be in
  // either, depending on how far its blend has come.
  EXPECT_NE(anim().GetCurrentStateName(EnemyBehavior::kHitLayer), "Hit Body");
  EXPECT_NE(anim().GetNextStateName(EnemyBehavior::kHitLayer), "Hit Body");
  EXPECT_EQ(enemy().HP, hp - 10);

  world.Seconds(0.4);  // 0.7 s after the first reaction the gate has opened
  EXPECT_FALSE(enemy().JustGetHit);
  enemy().SetHitReaction("LeftLeg");
  world.Frames(1);
  EXPECT_EQ(anim().GetNextStateName(EnemyBehavior::kHitLayer), "Hit LeftLeg");

  // Lets the gate of the leg reaction open again, so that the reaction missing below is due to
  // death and not to the 0.7 seconds.
  world.Seconds(1.0);
  enemy().Die();
  enemy().SetHitReaction("RightHand");
  EXPECT_FALSE(enemy().JustGetHit);
  world.Frames(1);
  EXPECT_NE(anim().GetNextStateName(EnemyBehavior::kHitLayer), "Hit RightHand");
  EXPECT_NE(anim().GetCurrentStateName(EnemyBehavior::kHitLayer), "Hit RightHand");
}

TEST_F(EnemyBaseTest, TheFirstFourBreakAttemptsAreAllowedAndTheCountKeepsRising) {
  Build({{"zombie_rust", {0, 0, 12}}});
  Prepare();
  for (int attempt = 1; attempt <= 7; ++attempt) {
    // GetIfCanBreak counts as well as answers: attempts 1 to 4 get true, 5 to 7 get false, and
    // each one raises the number read on the next line. A call made just to look would use up one
    // of the four.
    EXPECT_EQ(enemy().GetIfCanBreak(), attempt < 5) << attempt;
    EXPECT_EQ(enemy().GetPartsBroke(), attempt);
  }
}

TEST_F(EnemyBaseTest, DeathStopsTheEnemyThenHandsTheBodyToPhysicsThenHidesIt) {
  // The second zombie stays alive to show at the end that only the dead one is hidden.
  Build({{"zombie_rust", {0, 0, 12}}, {"zombie_olive", {3, 0, 12}}});
  Prepare();
  Begin();
  world.Seconds(1.0);
  const double diedAt = Time::time();
  enemy().Die();
  EXPECT_TRUE(agent().isStopped);
  EXPECT_FALSE(agent().enabled());
  EXPECT_FALSE(enemy().GetComponent<LocalAvoidance>()->enabled());
  const MeshRenderer* body = MeshRenderer::FindBody(enemy().gameObject());
  ASSERT_NE(body, nullptr);
  // The material is swapped within Die itself, before any frame has passed.
  EXPECT_EQ(body->material(0), &deadMaterial);
  world.Frames(1);
  EXPECT_EQ(anim().GetNextStateName(0), "Die");

  const Vec3 at = position();
  // The looks at 0.18 and 0.22 seconds enclose the handover to physics 0.2 seconds after death.
  // The animator goes off together with the bodies' kinematic flag, as otherwise both would move
  // the same limbs.
  world.FramesUntil([&] { return Time::time() >= diedAt + 0.18; });
  EXPECT_TRUE(anim().enabled());
  for (Rigidbody* b : Bodies()) EXPECT_TRUE(b->isKinematic());
  world.FramesUntil([&] { return Time::time() >= diedAt + 0.22; });
  EXPECT_FALSE(anim().enabled());
  for (Rigidbody* b : Bodies()) EXPECT_FALSE(b->isKinematic()) << b->gameObject().name;
  EXPECT_EQ(glm::distance(position(), at), 0.0f);  // the stopped agent leaves the root where it fell

  // More hits while it lies there change nothing of the timeline.
  enemy().GetHit(50);
  // 1.98 and 2.02 seconds enclose the despawn at 2 seconds, counted from the death and not from
  // the later hit.
  world.FramesUntil([&] { return Time::time() >= diedAt + 1.98; });
  EXPECT_TRUE(enemy().gameObject().activeSelf());
  world.FramesUntil([&] { return Time::time() >= diedAt + 2.02; });
  EXPECT_FALSE(enemy().gameObject().activeSelf());
  EXPECT_TRUE(enemy(1).gameObject().activeSelf());
}

TEST_F(EnemyBaseTest, ABlowLandsHalfASecondAfterTheAttackUnlessTheEnemyDiedMeanwhile) {
  Build({{"zombie_rust", {0, 0, 12}}});
  Prepare();
  auto& zombie = static_cast<EnemyControl&>(enemy());
  zombie.AttackDamage = 0.2f;
  zombie.Attack();
  // The blow is due at 0.5 seconds, so nothing is lost at 0.45 and 0.2 of the player's health of 1
  // is gone at 0.55.
  world.Seconds(0.45);
  EXPECT_EQ(player->HP, 1.0f);
  world.Seconds(0.1);
  EXPECT_FLOAT_EQ(player->HP, 0.8f);

  zombie.Attack();
  world.Seconds(0.3);
  zombie.Die();
  // 0.8 seconds have passed since the second attack, well beyond the moment its blow would have
  // landed.
  world.Seconds(0.5);
  EXPECT_FLOAT_EQ(player->HP, 0.8f);
}

TEST_F(EnemyBaseTest, ItRoarsAtTheStartGroansAtEachStrikeAndDiesAloudWhereItStands) {
  Build({{"zombie_rust", {0, 0, 5}}});
  Prepare();
  Begin();
  world.Frames(1);
  ASSERT_EQ(plays().size(), 1u);
  // The clip may be any one of the given list and the volume anything within the limits, so the
  // check asks for membership and range, not for one exact sound.
  auto expectPlayed = [&](const PlayRecord& r, const EnemyBehavior::AudioClips& from) {
    EXPECT_TRUE(std::any_of(from.begin(), from.end(), [&](const auto& c) { return c.Get() == r.clip; })) << r.clipId;
    EXPECT_GE(r.volume, EnemyBehavior::kMinSoundVolume);
    EXPECT_LE(r.volume, EnemyBehavior::kMaxSoundVolume);
    EXPECT_EQ(r.pitch, 1.0f);
  };
  expectPlayed(plays()[0], enemy().ZombieRoarSound);
  EXPECT_LT(glm::distance(plays()[0].position, Vec3(0, 0, 5)), 0.05f);

  auto& zombie = static_cast<EnemyControl&>(enemy());
  ASSERT_TRUE(world.FramesUntil([&] { return zombie.GetReachedPlayer(); }, 60 * 10));
  // The first strike comes one AttackTime after arrival; the extra 0.1 seconds leaves room for it
  // without reaching the next.
  world.Seconds(zombie.AttackTime + 0.1);
  ASSERT_EQ(plays().size(), 2u);
  expectPlayed(plays()[1], enemy().ZombieAttackSound);

  const Vec3 at = position();
  enemy().Die();
  world.Frames(1);
  ASSERT_EQ(plays().size(), 3u);
  EXPECT_EQ(plays()[2].clip, &dieClip);
  EXPECT_LT(glm::distance(plays()[2].position, at), 0.05f);
}

}  // namespace
}  // namespace horde::test
