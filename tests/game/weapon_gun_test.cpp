// The gun: final stats from base values, attachments and the player's bonuses; the upgrade
// screen's figures; the projectile ring pool; where and how fast shots leave the muzzle; pellets;
// the last round; the power-up gun's uses; reloads and fills.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "weapon_gun_rig.h"

namespace horde::test {
namespace {

using WeaponStats = OneGunTest;

// Each row sets base values and bonuses (on the shown parts and the player), then checks the four
// final values, the magazine after set-up and the upgrade screen's figures.
TEST_F(WeaponStats, FinalStatsTable) {
  // One case of the table: base values, the bonus of one part of each kind, the player's four
  // bonuses, then the results expected from them. A bonus is a fraction added to one, so 0 leaves
  // a value unchanged.
  struct Row {
    const char* what;
    float damage;
    int rpm, ammo;
    float spread;
    float muzzle, grip, scope, magazine;     // bonuses of the shown parts
    float pDamage, pFire, pAccuracy, pAmmo;  // the player's bonuses
    float finalDamage, finalRate, finalAccuracy, finalAmmo;
    int magazineFull;
    // The upgrade screen's figures take in the parts' bonuses but not the player's: in the first
    // row 40 * 1.5 gives 60 here, while the final damage is 78.
    float uiD, uiF, uiA, uiAm;
  };
  // Damage multiplies its two bonuses, 40 * 1.5 * 1.3 = 78, and so does ammunition, 30 * 1.5 * 1.5
  // = 67.5. Fire rate adds them first, 200 * (1 + 0.3 + 0.2) = 300, and spread is divided by such
  // a sum, 1.5 / (1 + 0.25 + 0.25) = 1. The squeeze on a big damage touches the screen only: 150
  // shows as 65 but stays 150 in the final value.
  const std::vector<Row> rows = {
      {"damage multiplies both bonuses",
       40,
       200,
       30,
       1,
       0.5f,
       0,
       0,
       0,
       0.3f,
       0,
       0,
       0,
       78,
       200,
       1,
       30,
       30,
       60,
       200,
       1,
       30},
      {"a big base damage is squeezed on the screen",
       150,
       200,
       30,
       1,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       150,
       200,
       1,
       30,
       30,
       65,
       200,
       1,
       30},
      {"rate of fire adds both bonuses",
       40,
       200,
       30,
       1,
       0,
       0.3f,
       0,
       0,
       0,
       0.2f,
       0,
       0,
       40,
       300,
       1,
       30,
       30,
       40,
       260,
       1,
       30},
      {"accuracy divides by the sum",
       40,
       200,
       30,
       1.5f,
       0,
       0,
       0.25f,
       0,
       0,
       0,
       0.25f,
       0,
       40,
       200,
       1,
       30,
       30,
       40,
       200,
       1.2f,
       30},
      {"a fractional capacity rounds the magazine up",
       40,
       200,
       30,
       1,
       0,
       0,
       0,
       0.5f,
       0,
       0,
       0,
       0.5f,
       40,
       200,
       1,
       67.5f,
       68,
       40,
       200,
       1,
       45},
  };
  Build();
  // The rows share one gun and one player, so each row writes every input again; a field left out
  // would carry over from the row before.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    weapon().WeaponDamage = r.damage;
    weapon().roundsPerMinutes = r.rpm;
    weapon().Ammo = r.ammo;
    weapon().spread = r.spread;
    gun.muzzles[0]->DamageMultiplier = r.muzzle;
    gun.grips[0]->FireSpeedMultiplier = r.grip;
    gun.scopes[0]->AccuracyMultiplier = r.scope;
    gun.magazines[0]->AmmoMultiplier = r.magazine;
    rig.player->DamageMultiplier = r.pDamage;
    rig.player->FireRateMultiplier = r.pFire;
    rig.player->AccuracyMultiplier = r.pAccuracy;
    rig.player->AmmoMultiplier = r.pAmmo;
    // The new inputs count only once the stats are recomputed; set-up also fills the magazine,
    // which the current count below relies on.
    weapon().SetUpWeapon();
    EXPECT_FLOAT_EQ(weapon().FinalDamage, r.finalDamage);
    EXPECT_FLOAT_EQ(weapon().FinalFireRate, r.finalRate);
    EXPECT_FLOAT_EQ(weapon().GetRateOfFire(), r.finalRate);
    EXPECT_FLOAT_EQ(weapon().FinalAccuracy, r.finalAccuracy);
    EXPECT_FLOAT_EQ(weapon().FinalAmmo, r.finalAmmo);
    EXPECT_EQ(weapon().GetAmmunitionTotal(), r.magazineFull);
    EXPECT_EQ(weapon().GetAmmunitionCurrent(), r.magazineFull);
    // GetInfoForUI hands its four figures back through these arguments.
    float D = 0, F = 0, A = 0, Am = 0;
    weapon().GetInfoForUI(D, F, A, Am);
    EXPECT_FLOAT_EQ(D, r.uiD);
    EXPECT_FLOAT_EQ(F, r.uiF);
    EXPECT_FLOAT_EQ(A, r.uiA);
    EXPECT_FLOAT_EQ(Am, r.uiAm);
  }
}

// SetWeaponStat recomputes the capacity without filling: after one shot 29 of 30 rounds are left,
// and doubling the capacity gives 29 of 60.
TEST_F(WeaponStats, AGrowingBonusIsSeenAfterRecomputingButLeavesTheMagazineAlone) {
  Build(40, 200, 30);
  weapon().Fire(1);
  rig.player->AmmoMultiplier = 1.0f;
  Log::StartCapture();
  weapon().SetWeaponStat();
  Log::StopCapture();
  // The text is matched literally, so the spelling here has to stay the same as in the logged
  // message.
  EXPECT_TRUE(Log::CapturedContains("Swt Wp Stats"));
  EXPECT_EQ(weapon().GetAmmunitionTotal(), 60);
  EXPECT_EQ(weapon().GetAmmunitionCurrent(), 29);
}

// The capacity can be fractional while rounds are whole. With both bonuses at 0.5 it is 67.5 and a
// fill gives 68 rounds, which IsFull does not count as full.
TEST_F(WeaponStats, OnlyAWholeCapacityCanBeFull) {
  Build(40, 200, 30);
  EXPECT_TRUE(weapon().IsFull());
  weapon().Fire(1);
  EXPECT_FALSE(weapon().IsFull());

  gun.magazines[0]->AmmoMultiplier = 0.5f;
  rig.player->AmmoMultiplier = 0.5f;
  // SetAttachment is enough to bring the changed bonuses into the capacity; the fill that follows
  // then uses the new value.
  weapon().SetAttachment();
  weapon().FillAmmunition(1);
  EXPECT_EQ(weapon().GetAmmunitionCurrent(), 68);
  EXPECT_FALSE(weapon().IsFull());
}

TEST_F(WeaponStats, AFillAlwaysTopsTheMagazineUp) {
  Build(40, 200, 30);
  for (int i = 0; i < 30; ++i) weapon().Fire(1);
  ASSERT_EQ(weapon().GetAmmunitionCurrent(), 0);
  // The argument is not a number of rounds to add: passing 1 to an empty magazine brings back all
  // 30.
  weapon().FillAmmunition(1);
  EXPECT_EQ(weapon().GetAmmunitionCurrent(), 30);
}

// ---- the pool ----

using WeaponPool = OneGunTest;

// Three rounds of two pellets need six projectiles, so that a whole magazine can be in the air at
// once.
TEST_F(WeaponPool, SetUpMakesOneHiddenBatchOfBaseCapacityTimesPellets) {
  Log::StartCapture();
  Build(40, 200, 3, 1, 2);
  Log::StopCapture();
  EXPECT_TRUE(Log::CapturedContains("Create Pool Gun"));
  ASSERT_EQ(weapon().AmmoPool.size(), 6u);
  for (const auto& p : weapon().AmmoPool) {
    ASSERT_NE(p.Get(), nullptr);
    EXPECT_EQ(p->name, "Gun_Ammo");
    EXPECT_FALSE(p->activeSelf());
    // The projectiles are not children of the gun.
    EXPECT_NE(p->parent(), gun.object);
  }
  // The upgraded capacity does not size the pool, and a set-up again keeps the same projectiles.
  const std::vector<Handle<GameObject>> first = weapon().AmmoPool;
  // The capacity doubles to six rounds, which would ask for twelve projectiles if the pool
  // followed it.
  rig.player->AmmoMultiplier = 1.0f;
  weapon().SetUpWeapon();
  EXPECT_EQ(weapon().AmmoPool.size(), 6u);
  EXPECT_TRUE(weapon().AmmoPool == first);
  // One destroyed from outside is made again at the next set-up.
  world.scene().Destroy(weapon().AmmoPool.front().Get());
  world.Frames(1);
  weapon().SetUpWeapon();
  EXPECT_EQ(weapon().AmmoPool.size(), 6u);
  for (const auto& p : weapon().AmmoPool) EXPECT_NE(p.Get(), nullptr);
}

// Since the projectiles do not hang under the gun, destroying its object does not remove them
// through the hierarchy; the gun has to see to it. The handles are copied first because the pool
// is a member of the gun and goes with it.
TEST_F(WeaponPool, AGunThatGoesTakesItsProjectilesAlong) {
  Build(40, 200, 3, 1, 2);
  const std::vector<Handle<GameObject>> pool = weapon().AmmoPool;
  ASSERT_EQ(pool.size(), 6u);
  world.scene().Destroy(gun.object);
  world.Frames(1);
  for (const auto& p : pool) EXPECT_EQ(p.Get(), nullptr);
}

// The pool works as a ring: a shot takes the projectile at the front and moves it to the back. The
// fourth shot of a pool of three therefore launches the first projectile again, and the pool does
// not grow. Fire does not refuse on an empty magazine either, as that fourth shot comes after the
// three rounds are spent.
TEST_F(WeaponPool, MoreShotsThanThePoolHoldsRelaunchTheOldest) {
  Build(40, 200, 3);
  // The order is noted before firing, because each shot rearranges the pool.
  std::vector<GameObject*> order;
  for (const auto& p : weapon().AmmoPool) order.push_back(p.Get());
  std::vector<GameObject*> launched;
  for (int shot = 0; shot < 4; ++shot) {
    weapon().Fire(1);
    // The projectile just launched is the last in the pool; the other shot tests find it the same
    // way.
    launched.push_back(weapon().AmmoPool.back().Get());
    EXPECT_TRUE(launched.back()->activeSelf());
  }
  EXPECT_EQ(launched, (std::vector<GameObject*>{order[0], order[1], order[2], order[0]}));
  EXPECT_EQ(weapon().AmmoPool.size(), 3u);
}

// ---- the shot ----

using WeaponShot = OneGunTest;

TEST_F(WeaponShot, WithoutSpreadAShotLeavesTheSocketAlongTheCamera) {
  // A base spread of 0 stays 0 whatever it is divided by, so the direction can be compared
  // exactly.
  Build(40, 200, 30, 0.0f);
  // Camera and gun are moved away from their defaults so that a shot using the wrong position or
  // direction would show up.
  rig.camera->transform().SetRotation(math::Euler(-10, 90, 0));
  gun.object->transform().SetPosition(Vec3(1, 2, 3));
  weapon().Fire(1);
  GameObject* shot = weapon().AmmoPool.back().Get();
  const Vec3 socket = gun.muzzles[0]->GetSocket()->position();
  EXPECT_NEAR(glm::distance(shot->transform().position(), socket), 0.0f, 1e-4f);
  const Vec3 velocity = shot->GetComponent<Rigidbody>()->velocity();
  const Vec3 expected = rig.camera->transform().forward() * 400.0f;
  EXPECT_NEAR(glm::distance(velocity, expected), 0.0f, 1e-2f);
  // With a single pellet the projectile carries the full damage of the round.
  EXPECT_FLOAT_EQ(shot->GetComponent<BulletControl>()->GetDamage(), 40.0f);
}

TEST_F(WeaponShot, SpreadDeviatesWithinTheAccuracyScaledByTheMultiplier) {
  // A fixed seed makes the twenty random directions the same on each run, which the lower bound
  // below depends on.
  Random::Seed(7);
  Build(40, 200, 30, 2.0f);
  // 2.0 / (1 + 1.0) = 1, so the multiplier passed to Fire can be read directly as degrees.
  gun.scopes[0]->AccuracyMultiplier = 1.0f;  // accuracy 1 degree
  weapon().SetAttachment();
  const Vec3 ahead = rig.camera->transform().forward();
  for (float multiplier : {1.0f, 0.25f}) {
    float widest = 0;
    for (int i = 0; i < 20; ++i) {
      weapon().FillAmmunition(1);
      weapon().Fire(multiplier);
      const Vec3 v = weapon().AmmoPool.back()->GetComponent<Rigidbody>()->velocity();
      EXPECT_NEAR(glm::length(v), 400.0f, 1e-2f);
      // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
      // NaN; the clamp prevents that.
      const float degrees = std::acos(std::clamp(glm::dot(glm::normalize(v), ahead), -1.0f, 1.0f)) * math::kRad2Deg;
      widest = std::max(widest, degrees);
    }
    // Pitch and yaw each deviate by at most the accuracy times the multiplier.
    EXPECT_LE(widest, multiplier * std::sqrt(2.0f) + 1e-3f) << multiplier;
    // The lower bound catches a gun that does not spread at all, which the upper bound alone would
    // accept.
    EXPECT_GT(widest, multiplier * 0.2f) << multiplier;
  }
}

TEST_F(WeaponShot, PelletsShareTheDamageOfOneRound) {
  // Eight pellets split the 80 damage into 10 each and together cost one round, 6 to 5.
  Build(80, 90, 6, 4.0f, 8);
  weapon().Fire(1);
  EXPECT_EQ(weapon().GetAmmunitionCurrent(), 5);
  int shown = 0;
  for (const auto& p : weapon().AmmoPool) {
    // The pool holds 6 * 8 = 48 projectiles; only the launched ones are active.
    if (!p->activeSelf()) continue;
    ++shown;
    EXPECT_FLOAT_EQ(p->GetComponent<BulletControl>()->GetDamage(), 10.0f);
  }
  EXPECT_EQ(shown, 8);
}

TEST_F(WeaponShot, TheLastRoundSetsTheSlideBack) {
  Build(40, 200, 2);
  weapon().Fire(1);
  EXPECT_FALSE(gun.animator->GetBool("Slide Back"));
  EXPECT_TRUE(gun.animator->IsInState(0, "Fire"));
  weapon().Fire(1);
  EXPECT_EQ(weapon().GetAmmunitionCurrent(), 0);
  EXPECT_TRUE(gun.animator->GetBool("Slide Back"));
  // The magazine never goes below empty.
  weapon().Fire(1);
  EXPECT_EQ(weapon().GetAmmunitionCurrent(), 0);
  // Zero releases the slide again.
  weapon().SetSlideBack(0);
  EXPECT_FALSE(gun.animator->GetBool("Slide Back"));
}

// A shot needs a muzzle to leave from and the player's camera to aim along; without either the
// gun does nothing, not even use a round.
void ExpectNoShot(Weapon& weapon) {
  // The callers build the scene by hand and take something out of it, so set-up runs here, after
  // the removal.
  weapon.SetUpWeapon();
  weapon.Fire(1);
  EXPECT_EQ(weapon.GetAmmunitionCurrent(), 30);
  for (const auto& p : weapon.AmmoPool) EXPECT_FALSE(p->activeSelf());
}

TEST_F(WeaponShot, NoMuzzleFiresNothing) {
  world.Start([&](Scene& s) {
    rig.BuildPlayer(s);
    gun = rig.BuildGun(s, nullptr, "Gun");
    // Only the manager's list is emptied, before set-up reads it, so the gun ends up with no
    // muzzle fitted.
    gun.manager->muzzleArray.clear();
  });
  ExpectNoShot(weapon());
}

TEST_F(WeaponShot, NoPlayerCameraFiresNothing) {
  world.Start([&](Scene& s) {
    rig.BuildPlayer(s);
    rig.character->cameraWorld = Handle<Camera>();
    gun = rig.BuildGun(s, nullptr, "Gun");
  });
  ExpectNoShot(weapon());
}

// A use is a whole magazine, not a shot: with three rounds loaded, the first two shots leave the
// count at 3 and the third takes it to 2.
TEST_F(WeaponShot, APowerUpGunUsesOneOfItsMagazinesAtItsLastRound) {
  TestRewardGun* item = nullptr;
  world.Start([&](Scene& s) {
    rig.BuildPlayer(s);
    gun = rig.BuildGun(s, nullptr, "Shotgun", 120, 90, 3, 4.0f, 8);
    // The reward item sits on the gun's own object, and its presence is what makes the gun a
    // power-up.
    item = gun.object->AddComponent<TestRewardGun>();
    item->NumberOfUse = 3;
  });
  EXPECT_TRUE(weapon().GetIfIsPowerUp());
  EXPECT_EQ(weapon().GetNumberOfPowerUsed(), 3);
  weapon().SetUpWeapon();
  weapon().Fire(1);
  weapon().Fire(1);
  EXPECT_EQ(item->usedCalls, 0);
  weapon().Fire(1);
  EXPECT_EQ(item->usedCalls, 1);
  EXPECT_EQ(weapon().GetNumberOfPowerUsed(), 2);
  EXPECT_TRUE(gun.animator->GetBool("Slide Back"));
}

// Even after a whole magazine is fired, a gun without a reward item reports zero uses.
TEST_F(WeaponShot, AnOwnGunIsNoPowerUp) {
  Build();
  EXPECT_FALSE(weapon().GetIfIsPowerUp());
  for (int i = 0; i < 30; ++i) weapon().Fire(1);
  EXPECT_EQ(weapon().GetNumberOfPowerUsed(), 0);
}

// ---- reloads and answers ----

TEST_F(WeaponShot, ReloadPlaysTheStateForTheMagazine) {
  struct Row {
    const char* what;
    bool cycled;
    int shots;
    const char* state;
  };
  // A cycled reload plays the same state whether or not rounds are left; otherwise an empty
  // magazine has a state of its own.
  const std::vector<Row> rows = {
      {"rounds left", false, 1, "Reload"},
      {"empty", false, 30, "Reload Empty"},
      {"cycled, rounds left", true, 1, "Reload Open"},
      {"cycled, empty", true, 30, "Reload Open"},
  };
  Build();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    weapon().cycledReload = r.cycled;
    // The rows share one gun, so each starts from a full magazine; the count of 30 minus the shots
    // relies on it.
    weapon().FillAmmunition(0);
    for (int i = 0; i < r.shots; ++i) weapon().Fire(1);
    // Cleared so that the flag checked below can only come from this reload and not from the
    // previous row.
    gun.animator->SetBool("Reloading", false);
    weapon().Reload();
    EXPECT_TRUE(gun.animator->IsInState(0, r.state));
    EXPECT_TRUE(gun.animator->GetBool("Reloading"));
    // A reload alone does not fill the magazine.
    EXPECT_EQ(weapon().GetAmmunitionCurrent(), 30 - r.shots);
  }
}

TEST_F(WeaponShot, WithoutAScopeTheAimFieldsOfViewAreOneAndAnErrorIsLogged) {
  world.Start([&](Scene& s) {
    rig.BuildPlayer(s);
    gun = rig.BuildGun(s, nullptr, "Gun");
    gun.manager->scopeArray.clear();
  });
  weapon().SetUpWeapon();
  // Capture starts after set-up, so only messages from the two getters are counted: one error for
  // each call.
  Log::StartCapture();
  EXPECT_FLOAT_EQ(weapon().GetFieldOfViewMultiplierAim(), 1.0f);
  EXPECT_FLOAT_EQ(weapon().GetFieldOfViewMultiplierAimWeapon(), 1.0f);
  Log::StopCapture();
  EXPECT_EQ(Log::CapturedCount("Weapon has no scope equipped!"), 2);

  gun.scopes[0]->fieldOfViewMultiplierAim = 0.5f;
  // The scope component outlived its removal from the list; once listed again, the next set-up
  // fits it and its own multiplier replaces the fallback of 1.
  gun.manager->scopeArray.emplace_back(gun.scopes[0]);
  weapon().SetUpWeapon();
  EXPECT_FLOAT_EQ(weapon().GetFieldOfViewMultiplierAim(), 0.5f);
}

}  // namespace
}  // namespace horde::test
