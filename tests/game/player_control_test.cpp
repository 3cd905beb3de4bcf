// The player controller's finger: drag-to-turn inside the stage's limits, the rest before firing,
// the selection ring on roads, the automatic reload, and what lifting the finger stops.
#include <gtest/gtest.h>

#include "game_flow/road_selection.h"
#include "player_test_rig.h"

namespace horde::test {
namespace {

// The point where each press lands; drags are measured from here.
constexpr float kX = 360, kY = 640;

struct ControlTest : PlayerRigTest {
  GameObject* zombie = nullptr;
  GameObject* roadA = nullptr;
  GameObject* roadB = nullptr;

  void SetUp() override {
    StartRig([&](Scene& s) {
      // Off the line of sight until a test moves them in front of the camera.
      zombie = AddBox(s, "Zombie", 17, Vec3(50, 0, 5));
      roadA = AddBox(s, "Road A", 16, Vec3(50, 0, 15));
      roadA->AddComponent<RoadSelection>();
      roadB = AddBox(s, "Road B", 16, Vec3(60, 0, 15));
      roadB->AddComponent<RoadSelection>();
    });
    // Without this the controller ignores the finger and the gun does not reload, as
    // NothingHappensBetweenStages checks.
    control->SetFireReady(true);
  }
  Character& ch() { return *kit.character; }
  // The frame after the press lets the controller take this point as the start of the drag before
  // a test moves the finger.
  void PressAndHold() {
    finger().Press(kX, kY);
    world.Frames(1);
  }
};

// A pixel of drag is worth 0.1 of look at the default sensitivity, so 20 px gives 2 and anything
// from 50 px up gives 5.
TEST_F(ControlTest, LongDragTurnsNoFurtherThanFiftyPixels) {
  struct Case {
    const char* what;
    Vec2 drag;
    Vec2 look;
  };
  // The cap is on the length of the drag, not on each axis. A (200, 200) drag is about 283 px long
  // and is cut to 50, which leaves about 35.4 px, or 3.54 of look, on each axis. Capping each axis
  // alone would give 5 and 5.
  const float d = 50.0f / std::sqrt(2.0f) * 0.1f;
  for (const Case& c : {Case{"50 px right", {50, 0}, {5, 0}}, Case{"200 px right", {200, 0}, {5, 0}},
                        Case{"20 px left", {-20, 0}, {-2, 0}}, Case{"diagonal 200 px", {200, 200}, {d, d}}}) {
    SCOPED_TRACE(c.what);
    PressAndHold();
    finger().Move(kX + c.drag.x, kY + c.drag.y);
    world.Frames(1);
    EXPECT_NEAR(ch().GetInputLook().x, c.look.x, 1e-4f);
    EXPECT_NEAR(ch().GetInputLook().y, c.look.y, 1e-4f);
    finger().Release();
    world.Frames(1);
    EXPECT_EQ(ch().GetInputLook(), Vec2(0, 0));
  }
}

// 10 px * 0.1 * 2.5 gives 2.5, and -4 px gives -1, so the factor applies to both axes and keeps
// the sign.
TEST_F(ControlTest, SensitivityScalesTheTurn) {
  control->Sensitivity = 2.5f;
  PressAndHold();
  finger().Move(kX + 10, kY - 4);
  world.Frames(1);
  EXPECT_NEAR(ch().GetInputLook().x, 2.5f, 1e-4f);
  EXPECT_NEAR(ch().GetInputLook().y, -1.0f, 1e-4f);
}

// A full 50 px drag gives 5 before the limit acts. In these cases a marker closer than one unit to
// the side scales that by half its distance: 0.5 gives a quarter, so 1.25, and 0.2 gives a tenth,
// so 0.5. At one unit the rate is already full. A marker that has crossed to the other side stops
// the turn towards it but not the turn away.
TEST_F(ControlTest, TurningSlowsNearALimitAndStopsPastIt) {
  struct Case {
    const char* what;
    Vec3 left, right;
    float drag;
    float look;
  };
  // Markers this far out leave the turn at full rate, so each case tests one limit at a time.
  const Vec3 far(-100, 0, 1), farRight(100, 0, 1);
  for (const Case& c : {
           Case{"left marker half a unit left: a quarter", Vec3(-0.5f, 0, 10), farRight, -50, -1.25f},
           Case{"left marker a unit left: full rate", Vec3(-1, 0, 10), farRight, -50, -5},
           Case{"left marker on the right: no left turn", Vec3(1, 0, 10), farRight, -50, 0},
           Case{"left marker on the right: right turn still works", Vec3(1, 0, 10), farRight, 50, 5},
           Case{"right marker 0.2 right: a tenth", far, Vec3(0.2f, 0, 10), 50, 0.5f},
           Case{"right marker on the left: no right turn", far, Vec3(-0.1f, 0, 10), 50, 0},
       }) {
    SCOPED_TRACE(c.what);
    control->ReturnRoLimit(c.left, c.right);
    // The marker offsets in the table count as left or right only for this facing, so it is set
    // again before each case.
    ch().transform().SetRotation(Quat(1, 0, 0, 0));
    PressAndHold();
    finger().Move(kX + c.drag, kY);
    world.Frames(1);
    EXPECT_NEAR(ch().GetInputLook().x, c.look, 1e-4f);
    finger().Release();
    world.Frames(1);
  }
}

TEST_F(ControlTest, FiringStartsAfterHalfASecondOnTargetAndKeepsGoing) {
  zombie->transform().SetPosition(Vec3(0, 0, 5));
  PressAndHold();
  world.Seconds(0.4);
  EXPECT_FALSE(ch().IsHoldingButtonFire());
  EXPECT_EQ(kit.gunA->shots, 0);
  // The extra frame carries the total just past the half second.
  world.Seconds(0.1 + 1.0 / 60);
  EXPECT_TRUE(ch().IsHoldingButtonFire());
  const int early = kit.gunA->shots;
  EXPECT_GE(early, 1);
  world.Seconds(1.0);
  // 600 rounds a minute at 60 frames a second: a shot every seventh frame, still held.
  EXPECT_GE(kit.gunA->shots, early + 8);
}

// The zombie's layer 17 is in the right place but too far off, and the boss on layer 24 starts
// farther still, so nothing is fired in a whole second. The zombie never comes closer, so the
// shots at the end can only be due to the boss.
TEST_F(ControlTest, SecondShootableLayerCountsAndTheRayStopsAtThirteenUnits) {
  GameObject* boss = nullptr;
  zombie->transform().SetPosition(Vec3(0, 0, 14));  // beyond the aim
  boss = world.scene().CreateObject("Boss");
  boss->SetLayer(24);
  boss->transform().SetPosition(Vec3(0, 0, 30));
  boss->AddComponent<BoxCollider>();
  PressAndHold();
  world.Seconds(1.0);
  EXPECT_EQ(kit.gunA->shots, 0);
  boss->transform().SetPosition(Vec3(0, 0, 8));
  // Longer than the half-second wait, which starts only now that a target is within reach.
  world.Seconds(0.6);
  EXPECT_GE(kit.gunA->shots, 1);
}

// One frame off the target is enough to clear the wait. If it were kept, 0.3 + 0.4 s would already
// be past the half second and a shot would have been fired; from zero, it takes the last 0.15 s to
// get there.
TEST_F(ControlTest, LookingAwayRestartsTheWait) {
  zombie->transform().SetPosition(Vec3(0, 0, 5));
  PressAndHold();
  world.Seconds(0.3);
  zombie->transform().SetPosition(Vec3(50, 0, 5));
  world.Frames(1);
  EXPECT_EQ(control->TimeBeforeFire, 0.0f);
  zombie->transform().SetPosition(Vec3(0, 0, 5));
  world.Seconds(0.4);
  EXPECT_EQ(kit.gunA->shots, 0);
  world.Seconds(0.15);
  EXPECT_GE(kit.gunA->shots, 1);
}

TEST_F(ControlTest, ReleaseStopsFiringAndTurningAtOnce) {
  zombie->transform().SetPosition(Vec3(0, 0, 5));
  PressAndHold();
  world.Seconds(0.7);
  finger().Move(kX + 30, kY);
  world.Frames(1);
  // Both must be going before the finger lifts, or the checks after the release would pass without
  // proving anything.
  ASSERT_TRUE(ch().IsHoldingButtonFire());
  ASSERT_NE(ch().GetInputLook(), Vec2(0, 0));
  finger().Release();
  world.Frames(1);
  EXPECT_FALSE(ch().IsHoldingButtonFire());
  EXPECT_EQ(ch().GetInputLook(), Vec2(0, 0));
  const int shots = kit.gunA->shots;
  // At a shot every seventh frame, a gun still firing would add about four shots in this time.
  world.Seconds(0.5);
  EXPECT_EQ(kit.gunA->shots, shots);
}

// The fill rises by 1 for each second on the road, and the road is picked when it is full.
TEST_F(ControlTest, RestingOnARoadFillsTheRingAndPicksIt) {
  roadA->transform().SetPosition(Vec3(0, 0, 15));
  PressAndHold();
  // The hidden ring is shown on the first frame; its bool follows from the next one.
  EXPECT_TRUE(ring->activeSelf());
  world.Frames(1);
  EXPECT_TRUE(ringAnimator->GetBool("SelectOn"));
  world.Seconds(0.5);
  // The tolerance is a little over one frame, so the check does not hang on which frame the fill
  // began.
  EXPECT_NEAR(ringAnimator->GetFloat("SelectFill"), 0.5f + 1.0f / 60, 0.02f);
  EXPECT_FALSE(roadA->GetComponent<RoadSelection>()->IsUsed);
  // About half the fill is left, so 40 frames are enough; the next line checks whether the pick
  // really came.
  world.FramesUntil([&] { return roadA->GetComponent<RoadSelection>()->IsUsed; }, 40);
  EXPECT_TRUE(roadA->GetComponent<RoadSelection>()->IsUsed);
  EXPECT_FALSE(ringAnimator->GetBool("SelectOn"));
  EXPECT_EQ(control->SelectWaitTime, 0.0f);
  // Picking clears the wait but leaves the road as the selected object.
  EXPECT_EQ(control->SelectingObject.Get(), roadA);
}

// Road A's 0.8 s must not carry over to road B. After the switch the wait holds a single frame;
// 0.9 s later it is about 0.92 s and still short of the full second, and the last 0.2 s completes
// it.
TEST_F(ControlTest, SwitchingRoadsRestartsTheRing) {
  roadA->transform().SetPosition(Vec3(0, 0, 15));
  PressAndHold();
  world.Seconds(0.8);
  roadA->transform().SetPosition(Vec3(50, 0, 15));
  roadB->transform().SetPosition(Vec3(0, 0, 15));
  world.Frames(1);
  EXPECT_NEAR(control->SelectWaitTime, 1.0f / 60, 1e-4f);
  EXPECT_NEAR(ringAnimator->GetFloat("SelectFill"), 1.0f / 60, 1e-4f);
  world.Seconds(0.9);
  EXPECT_FALSE(roadB->GetComponent<RoadSelection>()->IsUsed);
  EXPECT_FALSE(roadA->GetComponent<RoadSelection>()->IsUsed);
  world.Seconds(0.2);
  EXPECT_TRUE(roadB->GetComponent<RoadSelection>()->IsUsed);
}

TEST_F(ControlTest, NoReloadWhileTheRingFills) {
  roadA->transform().SetPosition(Vec3(0, 0, 15));
  kit.gunA->ammo = 0;
  PressAndHold();
  // Shorter than the second a pick takes, so the ring is still filling when the reloads are
  // checked.
  world.Seconds(0.5);
  EXPECT_EQ(kit.gunA->reloads, 0);
  EXPECT_FALSE(ch().IsReloading());
  finger().Release();  // the ring empties; an empty gun reloads at once
  world.Frames(1);
  EXPECT_EQ(kit.gunA->reloads, 1);
}

TEST_F(ControlTest, IdleGunThatIsNotFullReloadsAfterTwoSeconds) {
  kit.gunA->ammo = 20;
  world.Seconds(1.9);
  EXPECT_EQ(kit.gunA->reloads, 0);
  world.Seconds(0.2);
  EXPECT_EQ(kit.gunA->reloads, 1);
}

// A power-up gun reloads only when it is empty and has uses left; with rounds still in it, the
// request is refused even though uses remain.
TEST_F(ControlTest, PowerUpGunReloadRules) {
  struct Case {
    const char* what;
    int ammo;
    int usesLeft;
    int reloads;
  };
  for (const Case& c :
       {Case{"rounds left", 5, 3, 0}, Case{"empty, no uses left", 0, 0, 0}, Case{"empty with uses left", 0, 2, 1}}) {
    SCOPED_TRACE(c.what);
    kit.gunA->powerUp = true;
    kit.gunA->ammo = c.ammo;
    kit.gunA->powerUses = c.usesLeft;
    kit.gunA->reloads = 0;
    control->Reload();
    EXPECT_EQ(kit.gunA->reloads, c.reloads);
    // Ends a reload the case may have begun, so that the next case does not start in the middle of
    // one.
    ch().AnimationEndedReload();
  }
}

// The target, the empty gun and the drag would each cause something if the stage were on. Three
// seconds outlast both the half-second wait to fire and the two-second wait for an idle reload.
TEST_F(ControlTest, NothingHappensBetweenStages) {
  control->SetFireReady(false);
  zombie->transform().SetPosition(Vec3(0, 0, 5));
  kit.gunA->ammo = 0;
  PressAndHold();
  finger().Move(kX + 40, kY);
  world.Seconds(3.0);
  EXPECT_EQ(ch().GetInputLook(), Vec2(0, 0));
  EXPECT_EQ(kit.gunA->shots, 0);
  EXPECT_EQ(kit.gunA->reloads, 0);
}

TEST_F(ControlTest, UpgradeInspectionTogglesAndRefusesFire) {
  control->UpgradingWeapon();
  EXPECT_TRUE(ch().IsInspecting());
  zombie->transform().SetPosition(Vec3(0, 0, 5));
  PressAndHold();
  world.Seconds(1.0);
  EXPECT_EQ(kit.gunA->shots, 0);
  // The finger has been down all along, so firing resumes without a new press.
  control->UpgradingWeapon();
  EXPECT_FALSE(ch().IsInspecting());
  world.Seconds(0.6);
  EXPECT_GE(kit.gunA->shots, 1);
}

TEST_F(ControlTest, StatRewardsGrowTheBonuses) {
  kit.gunA->ammo = 10;
  control->UpgradePower();
  control->UpgradeAmmo();
  EXPECT_NEAR(control->DamageMultiplier, 0.3f, 1e-6f);
  EXPECT_NEAR(control->AmmoMultiplier, 0.5f, 1e-6f);
  EXPECT_EQ(kit.gunA->reloads, 1);  // the ammunition reward reloads at once
}

// The index changes at once, but the inventory takes some frames to equip the gun, so the last
// check allows up to two seconds. The switch also has to set time going again from a stopped game.
TEST_F(ControlTest, NextWeaponEquipsTheNextIndexAndResumesTime) {
  Time::SetTimeScale(0);
  control->SwitchToNextWeapon();
  EXPECT_EQ(control->GetCurrentGunIndex(), 1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  ASSERT_TRUE(world.FramesUntil([&] { return kit.inventory->GetEquippedIndex() == 1; }, 120));
}

}  // namespace
}  // namespace horde::test
