// The kit character: its permission table, firing cadence, empty click, reloads, inspection and
// the holster-and-unholster equip, driven through a real arms animator and the event relay.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/time.h"
#include "platform/input/action_map.h"
#include "weapon_kit_test_rig.h"

namespace horde::test {
namespace {

// Drives the character by calling its input methods, then runs frames so that the arms animator
// can change state and its events can come back through the relay. Reloads, inspections and a
// change from a drawn gun therefore finish on an event, not when the call returns. SetUp equips
// the first gun, so a test body starts with gun A at index 0. Results are read from the test guns'
// counters, the character's state and the animator's bools. Some tests write character or gun
// fields directly to reach a state without playing the animation that leads to it.
struct CharacterTest : ::testing::Test {
  // 64 frames per second: the step is exact in binary, so "more than 0.1 s" is never a tie.
  TestWorld world{64};
  // Owned by the fixture because the rig is handed only a raw pointer to it.
  std::unique_ptr<AnimatorController> controller = MakeArmsController("test_arms");
  KitRig rig;

  void SetUp() override {
    world.Start([&](Scene& s) { rig.Build(s, controller.get()); });
    rig.EquipFirstGun(world);
  }
  Character& ch() { return *rig.character; }
  int overlay() { return rig.arms->GetLayerIndex("Layer Overlay"); }
  // A state counts as shown while the layer is still blending towards it, because one frame after
  // a request the transition may not have finished.
  bool ArmsShow(int layer, const char* state) {
    return rig.arms->IsInState(layer, state) || rig.arms->GetNextStateName(layer) == state;
  }
};

TEST_F(CharacterTest, EquipAtStartHolstersTheShownGunThenUnholsters) {
  EXPECT_EQ(rig.inventory->GetEquippedIndex(), 0);
  EXPECT_EQ(ch().equippedWeapon.Get(), rig.gunA);
  EXPECT_TRUE(ArmsShow(rig.arms->GetLayerIndex("Layer Holster"), "Unholster"));
  EXPECT_FALSE(rig.arms->GetBool("Holstered"));
}

// Each row sets one hand action (or another condition) and lists which requests it still allows.
TEST_F(CharacterTest, PermissionTable) {
  // The order of these names is the column order of allowed and must match the order in which got
  // is filled below. kChecks comes last, so it equals the number of checks, 9.
  enum { Fire, Reload, Grenade, Melee, Inspect, Holster, Change, Aim, Run, kChecks };
  struct Row {
    const char* what;
    std::function<void(Character&, TestGun&)> set;
    std::array<bool, kChecks> allowed;
  };
  // Read each row against the enum. Holstered, {0, 1, 0, 0, 0, 1, 1, 0, 1}, still allows reload,
  // holster, change and run; holstering differs from it only in also refusing change.
  const std::vector<Row> rows = {
      {"nothing", [](Character&, TestGun&) {}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"holstered", [](Character& c, TestGun&) { c.holstered = true; }, {0, 1, 0, 0, 0, 1, 1, 0, 1}},
      {"holstering", [](Character& c, TestGun&) { c.holstering = true; }, {0, 1, 0, 0, 0, 1, 0, 0, 1}},
      {"meleeing", [](Character& c, TestGun&) { c.meleeing = true; }, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"throwing", [](Character& c, TestGun&) { c.throwingGrenade = true; }, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"reloading", [](Character& c, TestGun&) { c.reloading = true; }, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"reloading, gun not aimable while reloading",
       [](Character& c, TestGun& g) {
         c.reloading = true;
         // Only the aim column changes from the row above: a reload normally leaves aiming
         // allowed, and this gun setting takes that away.
         g.reloadAimed = false;
       },
       {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"bolting", [](Character& c, TestGun&) { c.bolting = true; }, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"inspecting", [](Character& c, TestGun&) { c.inspecting = true; }, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"full magazine, no reload when full",
       [](Character&, TestGun& g) { g.reloadWhenFull = false; },
       {1, 0, 1, 1, 1, 1, 1, 1, 1}},
      {"no grenades left", [](Character& c, TestGun&) { c.grenadeCount = 0; }, {1, 1, 0, 1, 1, 1, 1, 1, 1}},
      {"no grenades left but unlimited",
       [](Character& c, TestGun&) {
         c.grenadeCount = 0;
         c.grenadesUnlimited = true;
       },
       {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"fire held with rounds",
       [](Character& c, TestGun&) { c.holdingButtonFire = true; },
       {1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"fire held, magazine empty",
       [](Character& c, TestGun& g) {
         c.holdingButtonFire = true;
         // An empty magazine lifts the run refusal of the row above, so holding the trigger blocks
         // running only while there are rounds to fire.
         g.ammo = 0;
       },
       {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"aiming", [](Character& c, TestGun&) { c.aiming = true; }, {1, 1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Character& c = ch();
    TestGun& g = *rig.gunA;
    // All rows share one character and one gun, so every field that a row may set is put back
    // first. A new row that sets another field needs its reset here too, or the change leaks into
    // the rows after it.
    c.holstered = c.holstering = c.meleeing = c.throwingGrenade = c.reloading = c.bolting = c.inspecting = false;
    c.aiming = c.holdingButtonFire = c.grenadesUnlimited = false;
    c.grenadeCount = 10;
    // The magazine starts each row full, so the reload allowed in the first row depends on
    // reloadWhenFull being true.
    g.ammo = g.total;
    g.reloadWhenFull = g.reloadAimed = true;
    row.set(c, g);
    const std::array<bool, kChecks> got = {c.CanPlayAnimationFire(),
                                           c.CanPlayAnimationReload(),
                                           c.CanPlayAnimationGrenadeThrow(),
                                           c.CanPlayAnimationMelee(),
                                           c.CanPlayAnimationInspect(),
                                           c.CanPlayAnimationHolster(),
                                           c.CanChangeWeapon(),
                                           c.CanAim(),
                                           c.CanRun()};
    EXPECT_EQ(got, row.allowed);
  }
}

// A held trigger fires each shot in the first frame past its due time, the due times one interval
// apart from the first shot on: at 64 frames a second and 0.1 s the gaps are six or seven frames,
// so the rate is the gun's own rather than one shot per seven frames.
void ExpectCadence(const std::vector<double>& shotTimes, double interval) {
  const double frame = 1.0 / 64.0;
  for (size_t k = 1; k < shotTimes.size(); ++k) {
    // Due times count from the first shot rather than the previous one, so lateness does not add
    // up. At 0.1 s, or 6.4 frames, the shots are due 6.4, 12.8 and 19.2 frames after the first and
    // fire at 7, 13 and 20, which gives gaps of 7, 6 and 7.
    const double due = shotTimes[0] + interval * static_cast<double>(k);
    EXPECT_GT(shotTimes[k], due - 1e-9) << "shot " << k << " early";
    EXPECT_LE(shotTimes[k], due + frame + 1e-9) << "shot " << k << " more than a frame late";
    const double gap = shotTimes[k] - shotTimes[k - 1];
    EXPECT_TRUE(std::fabs(gap - 6 * frame) < 1e-9 || std::fabs(gap - 7 * frame) < 1e-9) << gap;
  }
}

TEST_F(CharacterTest, SixHundredRoundsPerMinuteFiresWhenMoreThanATenthHasPassed) {
  std::vector<double> shotTimes;
  for (int i = 0; i < 64; ++i) {
    const int before = rig.gunA->shots;
    // Calling this once per frame stands for a held trigger. The gun's own counter tells whether
    // the call fired.
    ch().StartFiring(true);
    const bool shot = rig.gunA->shots != before;
    // The time is taken before the frame advances, so it belongs to the frame that fired the shot.
    if (shot) shotTimes.push_back(Time::time());
    world.Frames(1);
    if (shot) {
      // The animator needs the frame above to react, so the state is checked after it and not
      // right after the shot.
      EXPECT_TRUE(ArmsShow(overlay(), "Fire"));
    }
  }
  // Without a minimum, a gun that never fired would pass, because the cadence loop has nothing to
  // check in an empty list. The 64 frames cover one second, about ten intervals.
  ASSERT_GE(shotTimes.size(), 8u);
  ExpectCadence(shotTimes, 0.1);
  EXPECT_EQ(ch().GetShotsFired(), static_cast<int>(shotTimes.size()));
}

TEST_F(CharacterTest, ReleaseResetsTheBurstCountButNotTheInterval) {
  ch().StartFiring(true);
  // The condition itself holds the trigger, so the request is repeated at each check until one
  // shot has been fired.
  world.FramesUntil([&] {
    ch().StartFiring(true);
    return rig.gunA->shots == 1;
  });
  ASSERT_EQ(ch().GetShotsFired(), 1);
  ch().StartFiring(false);
  EXPECT_FALSE(ch().IsHoldingButtonFire());
  EXPECT_EQ(ch().GetShotsFired(), 0);
  world.Frames(1);
  ch().StartFiring(true);  // pressed again 1/64 s after the shot
  EXPECT_TRUE(ch().IsHoldingButtonFire());
  EXPECT_EQ(rig.gunA->shots, 1);
  // With the frame before the second press this makes seven frames, 7/64 = 0.109 s, which is past
  // the 0.1 s interval. Six frames would be 0.094 s and still too early.
  world.Frames(6);
  ch().StartFiring(true);
  EXPECT_EQ(rig.gunA->shots, 2);
  // The gun has fired twice by now, but the release cleared the burst, so the count starts again
  // at 1.
  EXPECT_EQ(ch().GetShotsFired(), 1);
}

TEST_F(CharacterTest, EmptyGunClicksAtTheSameIntervalAndDoesNotReload) {
  rig.gunA->ammo = 0;
  std::vector<double> clicks;
  for (int i = 0; i < 64; ++i) {
    const double before = ch().lastShotTime;
    ch().StartFiring(true);
    // A click does not raise the gun's shot counter, so a change in lastShotTime is what reveals
    // it.
    if (ch().lastShotTime != before) {
      clicks.push_back(ch().lastShotTime);
      world.Frames(1);
      EXPECT_TRUE(ArmsShow(overlay(), "Fire Empty"));
    } else {
      world.Frames(1);
    }
  }
  ASSERT_GE(clicks.size(), 8u);
  // The click times are the booked ones: exactly one interval apart.
  for (size_t i = 1; i < clicks.size(); ++i) EXPECT_NEAR(clicks[i] - clicks[i - 1], 0.1, 1e-9);
  EXPECT_EQ(rig.gunA->shots, 0);
  EXPECT_EQ(rig.gunA->reloads, 0);
  EXPECT_FALSE(ch().IsReloading());
}

TEST_F(CharacterTest, RateOfZeroNeverFires) {
  // The interval is 60 divided by the rate, so 600 gives 0.1 s and zero has no finite interval.
  // The trigger is held for thirty frames to show that no shot slips through.
  rig.gunA->rpm = 0;
  for (int i = 0; i < 30; ++i) {
    ch().StartFiring(true);
    world.Frames(1);
  }
  EXPECT_EQ(rig.gunA->shots, 0);
}

TEST_F(CharacterTest, BoltActionShotStartsTheBoltCycleUntilItsEvent) {
  rig.gunA->boltAction = true;
  world.FramesUntil([&] {
    ch().StartFiring(true);
    return rig.gunA->shots == 1;
  });
  EXPECT_TRUE(rig.arms->GetBool("Bolt Action"));
  ch().StartFiring(true);
  // Ten frames are about 0.16 s, longer than the firing interval, so the refusal that follows
  // comes from the bolt cycle and not from the cadence.
  world.Frames(10);
  ch().StartFiring(true);
  EXPECT_EQ(rig.gunA->shots, 1);  // bolting refuses fire
  // The event is sent by hand, so the test does not depend on how long the bolt animation runs.
  rig.relay->CallOperation("OnAnimationEndedBolt");
  EXPECT_FALSE(rig.arms->GetBool("Bolt Action"));
  // The interval has already passed, so the shot comes in this very call, with no frame run after
  // the bolt event.
  ch().StartFiring(true);
  EXPECT_EQ(rig.gunA->shots, 2);
}

TEST_F(CharacterTest, ReloadPlaysTheVariantAndEndsWithTheArmsEvents) {
  struct Case {
    const char* what;
    int ammo;
    bool cycled;
    const char* state;
  };
  // The gun's state picks the variant: rounds left gives the plain reload, zero rounds the empty
  // one, and a cycled gun the open one even though it still holds 5 rounds.
  for (const Case& c : {Case{"rounds left", 5, false, "Reload"}, Case{"empty", 0, false, "Reload Empty"},
                        Case{"cycled", 5, true, "Reload Open"}}) {
    SCOPED_TRACE(c.what);
    rig.gunA->ammo = c.ammo;
    rig.gunA->cycled = c.cycled;
    const int reloadsBefore = rig.gunA->reloads;
    const int fillsBefore = rig.gunA->fills;
    ch().OnTryReload();
    EXPECT_TRUE(ch().IsReloading());
    EXPECT_TRUE(rig.arms->GetBool("Reloading"));
    // The gun hears of the reload at once, while its rounds arrive later. That is why reloads and
    // fills are counted separately.
    EXPECT_EQ(rig.gunA->reloads, reloadsBefore + 1);
    world.Frames(1);
    EXPECT_TRUE(rig.arms->IsInState(rig.arms->GetLayerIndex("Layer Actions"), c.state));
    EXPECT_EQ(rig.gunA->fills, fillsBefore);  // rounds go in with the fill event, not at the start
    // The limit of 128 frames is two seconds. The wait also prepares the next case, since a
    // character that is still reloading refuses another reload.
    ASSERT_TRUE(world.FramesUntil([&] { return !ch().IsReloading(); }, 128));
    EXPECT_EQ(rig.gunA->fills, fillsBefore + 1);
    EXPECT_EQ(rig.gunA->ammo, rig.gunA->total);
    // The full magazine cleared the arms' bool without waiting for the animation.
    EXPECT_FALSE(rig.arms->GetBool("Reloading"));
  }
}

TEST_F(CharacterTest, InspectionRefusesFireReloadAndEquipUntilLowered) {
  rig.gunA->ammo = 10;
  ch().OnTryInspectForUpgrade(true);
  EXPECT_TRUE(rig.arms->GetBool("IsInspecting"));
  // Twenty frames are about 0.31 s, which spans three firing intervals, so the cadence alone
  // cannot explain the missing shots.
  for (int i = 0; i < 20; ++i) {
    ch().StartFiring(true);
    world.Frames(1);
  }
  ch().OnTryReload();
  ch().OnTryEquip(1);
  // Almost a second passes, which gives an equip that was wrongly accepted time to show up in the
  // inventory index.
  world.Frames(60);
  EXPECT_EQ(rig.gunA->shots, 0);
  EXPECT_EQ(rig.gunA->reloads, 0);
  EXPECT_FALSE(ch().IsHolstered());
  EXPECT_EQ(rig.inventory->GetEquippedIndex(), 0);

  // Lowering the gun takes effect at once: the shot and the reload below succeed without a frame
  // in between.
  ch().OnTryInspectForUpgrade(false);
  EXPECT_FALSE(rig.arms->GetBool("IsInspecting"));
  ch().StartFiring(true);
  EXPECT_EQ(rig.gunA->shots, 1);
  ch().StartFiring(false);
  ch().OnTryReload();
  EXPECT_EQ(rig.gunA->reloads, 1);
}

TEST_F(CharacterTest, InspectAnimationEndsTheInspectionWithItsEvent) {
  ch().OnTryInspect(ActionContext{ActionPhase::Performed});
  EXPECT_TRUE(ch().IsInspecting());
  ch().StartFiring(true);
  EXPECT_EQ(rig.gunA->shots, 0);
  // Nothing in the test clears the flag, so the wait ends only if the playing animation sends its
  // end event.
  ASSERT_TRUE(world.FramesUntil([&] { return !ch().IsInspecting(); }, 128));
  ch().StartFiring(true);
  EXPECT_EQ(rig.gunA->shots, 1);
}

TEST_F(CharacterTest, EquipWhileReloadingIsRefused) {
  rig.gunA->ammo = 3;
  ch().OnTryReload();
  ch().OnTryEquip(1);
  EXPECT_FALSE(ch().IsHolstered());
  ASSERT_TRUE(world.FramesUntil([&] { return !ch().IsReloading(); }, 128));
  // A refused equip must be dropped, not queued. These extra frames would reveal one that started
  // once the reload was over.
  world.Frames(60);
  EXPECT_EQ(rig.inventory->GetEquippedIndex(), 0);
  EXPECT_EQ(ch().equippedWeapon.Get(), rig.gunA);
}

TEST_F(CharacterTest, EquipWithTheGunDrawnWaitsForTheHolsterEvent) {
  ch().OnTryEquip(1);
  // The request sets both flags at once, while the inventory still holds the old gun. The index
  // may change only after the holster has finished.
  EXPECT_TRUE(ch().IsHolstered());
  EXPECT_TRUE(ch().holstering);
  EXPECT_EQ(rig.inventory->GetEquippedIndex(), 0);
  world.Frames(16);  // a quarter of the half-second holster
  EXPECT_EQ(rig.inventory->GetEquippedIndex(), 0);
  ASSERT_TRUE(world.FramesUntil([&] { return rig.inventory->GetEquippedIndex() == 1; }, 128));
  EXPECT_FALSE(ch().IsHolstered());
  EXPECT_EQ(ch().equippedWeapon.Get(), rig.gunB);
  world.Frames(1);
  EXPECT_TRUE(ArmsShow(rig.arms->GetLayerIndex("Layer Holster"), "Unholster"));
}

TEST_F(CharacterTest, EquipWhileHolsteredUnholstersAtOnce) {
  // Setting the flag directly skips the holster animation. With the gun already away there is no
  // event to wait for, so the new gun is expected before any frame runs.
  ch().holstered = true;
  ch().OnTryEquip(1);
  EXPECT_FALSE(ch().IsHolstered());
  EXPECT_FALSE(ch().holstering);
  EXPECT_EQ(rig.inventory->GetEquippedIndex(), 1);
  EXPECT_EQ(ch().equippedWeapon.Get(), rig.gunB);
  world.Frames(1);
  EXPECT_TRUE(ArmsShow(rig.arms->GetLayerIndex("Layer Holster"), "Unholster"));
}

TEST_F(CharacterTest, EquipGivesTheArmsTheGunsControllerAndItsAttachments) {
  auto gunController = MakeArmsController("test_gun_b");
  TestScope* scope = rig.gunB->gameObject().AddComponent<TestScope>();
  TestAttachments* attachments = rig.gunB->gameObject().AddComponent<TestAttachments>();
  attachments->scope = scope;
  // The attachments and the controller must be on the gun before it is equipped, because the
  // character and the arms take them over at that moment.
  rig.gunB->attachments = attachments;
  rig.gunB->controller = gunController.get();
  ch().holstered = true;
  ch().OnTryEquip(1);
  EXPECT_EQ(rig.arms->GetController(), gunController.get());
  EXPECT_EQ(ch().weaponAttachmentManager.Get(), attachments);
  EXPECT_EQ(ch().equippedWeaponScope.Get(), scope);

  // Looking through a scope is scaled only while aiming.
  ch().OnLookToTG(Vec3(2, 4, 9));
  // Only x and y of the vector are stored; the third component is dropped.
  EXPECT_EQ(ch().GetInputLook(), Vec2(2, 4));
  ch().aiming = true;
  ch().OnLookToTG(Vec3(2, 4, 9));
  // The test scope halves the look input, so (2, 4) becomes (1, 2).
  EXPECT_EQ(ch().GetInputLook(), Vec2(1, 2));
}

TEST_F(CharacterTest, LookWithoutScopeIsStoredUnscaled) {
  // Aiming is switched on here to show that it does not scale the input by itself; that takes a
  // scope as well.
  ch().aiming = true;
  ch().OnLookToTG(Vec3(-3, 0.5f, 7));
  EXPECT_EQ(ch().GetInputLook(), Vec2(-3, 0.5f));
}

TEST_F(CharacterTest, RunningRequestSetsForwardMovementAndWidensTheView) {
  ch().OnTryRunToTG(true);
  // The movement is set by the call itself, while running and the wider view need frames to
  // follow.
  EXPECT_EQ(ch().GetInputMovement(), Vec2(0, 1));
  world.Frames(60);
  EXPECT_TRUE(ch().IsRunning());
  EXPECT_TRUE(rig.arms->GetBool("Running"));
  // The view moves from 100 to 105 degrees over several frames, so it is compared after sixty of
  // them and with a small tolerance.
  EXPECT_NEAR(rig.camera->fieldOfView, 105.0f, 0.01f);
  ch().OnTryRunToTG(false);
  EXPECT_EQ(ch().GetInputMovement(), Vec2(0, 0));
  world.Frames(60);
  EXPECT_FALSE(ch().IsRunning());
  EXPECT_NEAR(rig.camera->fieldOfView, 100.0f, 0.01f);
}

TEST_F(CharacterTest, GrenadeEntryDoesNothingWithoutGrenades) {
  ch().grenadeCount = 0;
  ch().OnTryThrowGrenade(ActionContext{ActionPhase::Performed});
  EXPECT_FALSE(ch().IsThrowingGrenade());
  ch().grenadeCount = 1;
  ch().OnTryThrowGrenade(ActionContext{ActionPhase::Performed});
  EXPECT_TRUE(ch().IsThrowingGrenade());
}

TEST_F(CharacterTest, UnlockedCursorGatesTheInputEntries) {
  // Each performed press toggles the lock, so this call unlocks the cursor and the same call
  // further down locks it again.
  ch().OnLockCursor(ActionContext{ActionPhase::Performed});
  ASSERT_FALSE(ch().IsCursorLocked());
  ActionContext look{ActionPhase::Performed, Vec2(3, 4)};
  ch().OnLook(look);
  ch().OnMove(look);
  EXPECT_EQ(ch().GetInputLook(), Vec2(0, 0));
  EXPECT_EQ(ch().GetInputMovement(), Vec2(0, 0));
  ch().OnTryPlayReload(ActionContext{ActionPhase::Performed});
  EXPECT_FALSE(ch().IsReloading());
  ch().OnLockCursor(ActionContext{ActionPhase::Performed});
  ch().OnLook(look);
  EXPECT_EQ(ch().GetInputLook(), Vec2(3, 4));
}

TEST_F(CharacterTest, InventoryNextEntryWrapsAndScrollsBack) {
  // A negative y steps back, and from index 0 that wraps to 1. The later call carries no value and
  // steps forward, from 1 round to 0.
  ch().OnTryInventoryNext(ActionContext{ActionPhase::Performed, Vec2(0, -1)});
  ASSERT_TRUE(world.FramesUntil([&] { return rig.inventory->GetEquippedIndex() == 1; }, 128));
  // The second request waits until the new gun is drawn, so that it goes through a holster of its
  // own.
  ASSERT_TRUE(world.FramesUntil([&] { return !ch().IsHolstered(); }, 128));
  ch().OnTryInventoryNext(ActionContext{ActionPhase::Performed});
  ASSERT_TRUE(world.FramesUntil([&] { return rig.inventory->GetEquippedIndex() == 0; }, 128));
}

}  // namespace
}  // namespace horde::test
