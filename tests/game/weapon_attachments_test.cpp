// The attachment parts of a gun: the saved levels shown at set-up (the stock sight stays on under
// an optic), stock parts on a power-up gun, and each part's upgrade: only the next attachment
// shown, the gun's pop trigger, the recomputed stat and the saved level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/storage/settings.h"
#include "weapon_gun_rig.h"

namespace horde::test {
namespace {

using Attachments = OneGunTest;

// Which attachment of each part is shown, as a string: "m2 s01 g0 a3" (a for the magazine);
// a part with none shown reads "-".
std::string Shown(const BuiltGun& g) {
  // Builds one group per part, the letter followed by the index of each active attachment, so
  // scopes 0 and 1 both on read "s01". Comparing the whole string also catches an attachment that
  // should have been hidden.
  std::string out;
  // Generic over the array, since each part has its own pointer type.
  auto part = [&out](char letter, const auto& array) {
    out += letter;
    bool any = false;
    for (size_t i = 0; i < array.size(); ++i)
      if (array[i]->gameObject().activeSelf()) {
        out += std::to_string(i);
        any = true;
      }
    if (!any) out += "-";
    out += ' ';
  };
  part('m', g.muzzles);
  part('s', g.scopes);
  part('g', g.grips);
  part('a', g.magazines);
  // Each group ends in a space; the last one is dropped so the result matches the expected strings
  // exactly.
  out.pop_back();
  return out;
}

TEST_F(Attachments, SetUpShowsTheSavedLevels) {
  struct Row {
    const char* what;
    int muzzle, scope, grip, magazine;
    const char* shown;
    float finalDamage, finalAmmo;
    int muzzleAfter;  // the muzzle level set up, and stored
  };
  // Expected stats are the base times one plus the part's bonus. In the mixed row, muzzle 2 gives
  // 40 * 1.4 = 56 and magazine 3 gives 30 * 2 = 60; in the last row, muzzle 3 gives 40 * 1.6 = 64.
  const std::vector<Row> rows = {
      {"fresh install: stock parts", 0, 0, 0, 0, "m0 s0 g0 a0", 40, 30, 0},
      {"mixed levels; the stock sight stays under the optic", 2, 1, 0, 3, "m2 s01 g0 a3", 56, 60, 2},
      // Not a gun without a muzzle, which its stat formulas do not allow.
      {"a saved level past the last is held to the last", 4, 0, 0, 0, "m3 s0 g0 a0", 64, 30, 3},
  };
  Build(40, 200, 30);
  // The rows share one gun, so each set-up must also hide what the row before it showed. All four
  // levels are written each time, so no saved level carries over.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    rig.save->SavePart("Muzzle", r.muzzle);
    rig.save->SavePart("Scope", r.scope);
    rig.save->SavePart("Grip", r.grip);
    rig.save->SavePart("Magazine", r.magazine);
    weapon().SetUpWeapon();
    EXPECT_EQ(Shown(gun), r.shown);
    EXPECT_EQ(gun.manager->GetCurrentMuzzleLevel(), r.muzzleAfter);
    // A level past the last is corrected in the save too, not just on the gun: 4 is stored back as
    // 3.
    EXPECT_EQ(rig.save->GetGunPartLevelFromSave("Muzzle"), r.muzzleAfter);
    EXPECT_EQ(gun.manager->GetCurrentMagazineLevel(), r.magazine);
    // The bound keeps a row with a scope level of 4 or more from reading past the four scopes.
    EXPECT_EQ(gun.manager->GetEquippedScope(), r.scope < 4 ? gun.scopes[r.scope] : nullptr);
    EXPECT_EQ(gun.manager->GetEquippedScopeDefault(), gun.manager->GetEquippedScope());
    EXPECT_EQ(gun.manager->GetEquippedLaser(), nullptr);
    EXPECT_FLOAT_EQ(weapon().FinalDamage, r.finalDamage);
    EXPECT_FLOAT_EQ(weapon().FinalAmmo, r.finalAmmo);
  }
}

TEST_F(Attachments, APowerUpGunShowsItsStockPartsWhateverIsSaved) {
  // Built by hand instead of through Build, which would set the weapon up before the reward
  // component is added.
  world.Start([&](Scene& s) {
    rig.BuildPlayer(s);
    gun = rig.BuildGun(s, nullptr, "Minigun");
    gun.object->AddComponent<TestRewardGun>()->NumberOfUse = 2;
  });
  for (const char* part : {"Muzzle", "Scope", "Grip", "Magazine"}) rig.save->SavePart(part, 3);
  weapon().SetUpWeapon();
  EXPECT_EQ(Shown(gun), "m0 s0 g0 a0");
  // The base damage with no bonus; the saved muzzle level 3 would have given 64.
  EXPECT_FLOAT_EQ(weapon().FinalDamage, 40);
}

// Each row upgrades one part from its stock level and checks the whole outcome.
TEST_F(Attachments, AnUpgradeShowsTheNextLevelPopsItRecomputesAndSaves) {
  struct Row {
    const char* part;
    std::function<void(WeaponAttachmentManager&)> upgrade;
    const char* trigger;
    const char* shown;
    std::function<float(const Weapon&)> stat;
    float expected;
  };
  // From bases 40, 1.0, 200 and 30, the level 1 bonuses give 40 * 1.2 = 48, 1.0 / 1.25 = 0.8, 200
  // * 1.1 = 220 and 30 * 1.25 = 37.5. Ammo is expected as a fraction, not rounded.
  const std::vector<Row> rows = {
      {"Muzzle", [](WeaponAttachmentManager& m) { m.UpgradeMuzzle(); }, "ReplaceMuzzle", "m1 s0 g0 a0",
       [](const Weapon& w) { return w.FinalDamage; }, 48},
      {"Scope", [](WeaponAttachmentManager& m) { m.UpgradeScope(); }, "ReplaceScope", "m0 s1 g0 a0",
       [](const Weapon& w) { return w.FinalAccuracy; }, 0.8f},
      {"Grip", [](WeaponAttachmentManager& m) { m.UpgradeGrip(); }, "ReplaceGrip", "m0 s0 g1 a0",
       [](const Weapon& w) { return w.FinalFireRate; }, 220},
      {"Magazine", [](WeaponAttachmentManager& m) { m.UpgradeMagazine(); }, "ReplaceMagazine", "m0 s0 g0 a1",
       [](const Weapon& w) { return w.FinalAmmo; }, 37.5f},
  };
  Build(40, 200, 30, 1.0f);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.part);
    // Back to stock, as the previous row's upgrade saved a level 1.
    for (const char* part : {"Muzzle", "Scope", "Grip", "Magazine"}) rig.save->SavePart(part, 0);
    weapon().SetUpWeapon();
    // Cleared so that a trigger found set below comes from this row's upgrade.
    for (const char* t : {"ReplaceMuzzle", "ReplaceScope", "ReplaceGrip", "ReplaceMagazine"})
      gun.animator->ResetTrigger(t);
    r.upgrade(*gun.manager);
    EXPECT_EQ(Shown(gun), r.shown);
    EXPECT_TRUE(gun.animator->GetTrigger(r.trigger));
    EXPECT_FLOAT_EQ(r.stat(weapon()), r.expected);
    EXPECT_EQ(rig.save->GetGunPartLevelFromSave(r.part), 1);
  }
}

TEST_F(Attachments, ASecondUpgradeStepsOnFromTheCurrentLevel) {
  Build();
  gun.manager->UpgradeGrip();
  gun.manager->UpgradeGrip();
  EXPECT_EQ(gun.manager->GetCurrentGripLevel(), 2);
  EXPECT_EQ(gun.manager->GetEquippedGrip(), gun.grips[2]);
  EXPECT_EQ(rig.save->GetGunPartLevelFromSave("Grip"), 2);
  // The bonus applies to the base rate, 200 * 1.2 = 240; stacking it on the first upgrade's 220
  // would give 264.
  EXPECT_FLOAT_EQ(weapon().FinalFireRate, 240);
}

TEST_F(Attachments, AGunMayStoreItsLevelsUnderItsOwnPartNames) {
  world.Start([&](Scene& s) {
    rig.BuildPlayer(s);
    gun = rig.BuildGun(s, nullptr, "Gun");
    // The name is changed before set-up, which reads the saved level under it.
    gun.manager->MagazineSaveName = "Drum";
  });
  rig.save->SavePart("Drum", 2);
  weapon().SetUpWeapon();
  EXPECT_EQ(Shown(gun), "m0 s0 g0 a2");
  gun.manager->UpgradeMagazine();
  EXPECT_EQ(rig.save->GetGunPartLevelFromSave("Drum"), 3);
  // Nothing was written under the usual name, so it still reads 0.
  EXPECT_EQ(rig.save->GetGunPartLevelFromSave("Magazine"), 0);
}

TEST_F(Attachments, TheMuzzleMakesItsFlashOnceUnderTheSocketAndPlaysIt) {
  Template flash;
  flash.id = "test_flash";
  flash.prototype = std::make_unique<GameObject>("Flash");
  ParticleSystem* proto = flash.prototype->AddComponent<ParticleSystem>();
  // With play on awake off, the flash can be seen idle before the shot and playing after it.
  proto->playOnAwake = false;
  world.Start([&](Scene& s) {
    rig.BuildPlayer(s);
    gun = rig.BuildGun(s, nullptr, "Gun");
    // Given to muzzle 0, the one equipped when nothing is saved.
    gun.muzzles[0]->prefabFlashParticles = AssetRef<Template>(&flash);
  });
  weapon().SetUpWeapon();
  GameObject* socket = gun.muzzles[0]->socket.Get();
  ASSERT_NE(socket, nullptr);
  ASSERT_EQ(socket->childCount(), 1u);
  EXPECT_EQ(glm::length(socket->child(0)->transform().localPosition()), 0.0f);
  ParticleSystem* particles = gun.muzzles[0]->GetParticlesFire();
  ASSERT_NE(particles, nullptr);
  EXPECT_FALSE(particles->isPlaying());
  weapon().Fire(1);
  EXPECT_TRUE(particles->isPlaying());
  // A repeated set-up must reuse the flash already under the socket, not add a second child.
  weapon().SetUpWeapon();
  EXPECT_EQ(socket->childCount(), 1u);
}

}  // namespace
}  // namespace horde::test
