// The player's health: damage, regeneration, death once, revival and a second death.
#include <gtest/gtest.h>

#include "dev_keys_switch.h"
#include "game_flow/level_control.h"
#include "player_test_rig.h"

namespace horde::test {
namespace {

// The tests hurt the player through CharacterGotHit or the D key, then read HP, the dead flag and
// the two animators, along with the LevelControl that SetUp adds to the rig's scene. Health runs
// from 0 to 1, so damage is a fraction of full health. HP and triggers are read straight after a
// call, while the body's state is read only after two frames, once the animator has had time to
// act on its trigger.
struct HealthTest : PlayerRigTest {
  LevelControl* level = nullptr;
  void SetUp() override {
    StartRig([&](Scene& s) { level = s.CreateObject("Level Control")->AddComponent<LevelControl>(); });
  }
  bool BodyIn(const char* state) { return bodyAnimator->IsInState(0, state); }
};

TEST_F(HealthTest, DamageWearsHealthDownAndShowsTheHit) {
  control->CharacterGotHit(0.3f);
  EXPECT_NEAR(control->HP, 0.7f, 1e-6f);
  EXPECT_NEAR(barAnimator->GetFloat("HP"), 0.7f, 1e-6f);
  EXPECT_TRUE(barAnimator->GetTrigger("GetHit"));
  EXPECT_FALSE(control->GetIsDeadStatus());
  EXPECT_TRUE(Log::CapturedContains("Character Got Hit"));
}

TEST_F(HealthTest, DamageBeyondFullHealthKillsOnce) {
  control->CharacterGotHit(2.0f);
  EXPECT_EQ(control->HP, 0.0f);
  EXPECT_TRUE(control->GetIsDeadStatus());
  EXPECT_TRUE(level->LevelCompleted);
  EXPECT_FALSE(level->IsWinning);
  // These frames let the animator use up the Die trigger, so a Die trigger found set further down
  // could only come from a second death.
  world.Frames(2);
  EXPECT_TRUE(BodyIn("Dead"));

  // Hits on a dead player only flash the bar: no second death, no regeneration.
  barAnimator->ResetTrigger("GetHit");
  // Cleared by hand so that a second loss would show as the flag turning true again.
  level->LevelCompleted = false;
  control->CharacterGotHit(0.5f);
  EXPECT_EQ(control->HP, 0.0f);
  EXPECT_TRUE(barAnimator->GetTrigger("GetHit"));
  EXPECT_FALSE(bodyAnimator->GetTrigger("Die"));
  EXPECT_FALSE(level->LevelCompleted);
  // A living player would regain about 0.1 in this time.
  world.Seconds(2.0);
  EXPECT_EQ(control->HP, 0.0f);
}

TEST_F(HealthTest, HealthRegeneratesAHalfInTenSecondsUpToFull) {
  control->CharacterGotHit(0.8f);
  // 0.2 is left after the hit, and ten seconds add 0.5.
  world.Seconds(10.0);
  EXPECT_NEAR(control->HP, 0.7f, 1e-3f);
  // Another 0.5 would make 1.2, so this reaches the cap.
  world.Seconds(10.0);
  EXPECT_EQ(control->HP, 1.0f);
}

TEST_F(HealthTest, RevivedPlayerIsWholeAndCanLoseAgain) {
  control->CharacterGotHit(1.0f);
  ASSERT_TRUE(control->GetIsDeadStatus());
  world.Frames(2);
  control->Revive();
  EXPECT_FALSE(control->GetIsDeadStatus());
  EXPECT_EQ(control->HP, 1.0f);
  EXPECT_FALSE(level->LevelCompleted);
  world.Frames(2);
  EXPECT_TRUE(BodyIn("Alive"));

  // This hit counts only if Revive also cleared the guard against dying twice.
  control->CharacterGotHit(1.5f);
  EXPECT_TRUE(control->GetIsDeadStatus());
  EXPECT_TRUE(level->LevelCompleted);
  world.Frames(2);
  EXPECT_TRUE(BodyIn("Dead"));
}

TEST_F(HealthTest, ReviveWhileAliveDoesNothing) {
  control->CharacterGotHit(0.4f);
  // No frame runs after the hit, so regeneration cannot blur the 0.6, and a Revive trigger would
  // still be pending.
  control->Revive();
  EXPECT_NEAR(control->HP, 0.6f, 1e-6f);
  EXPECT_FALSE(bodyAnimator->GetTrigger("Revive"));
}

TEST_F(HealthTest, KeyDKills) {
  test::DevKeysSwitch devKeys(false);
  finger().Key("D");
  world.Frames(1);
  EXPECT_FALSE(control->GetIsDeadStatus()) << "a player's D does nothing";
  world.Frames(1);  // the key goes up before it is pressed again
  devKeys.Set(true);
  finger().Key("D");
  world.Frames(1);
  EXPECT_TRUE(control->GetIsDeadStatus());
  EXPECT_TRUE(level->LevelCompleted);
}

TEST_F(HealthTest, DeathStopsFiringAndTurning) {
  control->SetFireReady(true);
  PlayerRigTest::AddBox(world.scene(), "Zombie", 17, Vec3(0, 0, 5));
  // The finger stays down to the end, so only the death can stop the shooting.
  finger().Press(360, 640);
  world.Seconds(0.7);
  ASSERT_TRUE(kit.character->IsHoldingButtonFire());
  control->CharacterGotHit(1.0f);
  EXPECT_FALSE(kit.character->IsHoldingButtonFire());
  const int shots = kit.gunA->shots;
  world.Seconds(0.5);
  EXPECT_EQ(kit.gunA->shots, shots);
  EXPECT_TRUE(control->AllowedToFire);  // death leaves the permission as it was
}

}  // namespace
}  // namespace horde::test
