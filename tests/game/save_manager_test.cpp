/*
 * Pins the names and types under which progress is stored. Values are mostly written through the
 * manager and read back raw from Settings by literal key, so a spelling changed in both its writer
 * and its reader still fails here. The part, price and evolve keys begin with the gun level stored
 * at the moment of the call, so a test that wants another gun saves that level first. The settings
 * are static and outlive a single manager, while the manager under test is made anew for each
 * test.
 */
#include "game_flow/save_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "game_flow/stored_keys.h"
#include "platform/core/scene.h"
#include "platform/storage/settings.h"
#include "test_world.h"

namespace horde {
namespace {

// Start runs the lambda that fills save, so test bodies can use the pointer at once. It is a plain
// pointer to a component of the scene and must not be used after that component is destroyed.
struct SaveManagerTest : ::testing::Test {
  test::TestWorld world;  // its set-up empties the in-memory settings
  SaveManager* save = nullptr;
  SaveManagerTest() {
    world.Start([&](Scene& s) { save = s.CreateObject("Save")->AddComponent<SaveManager>(); });
  }
};

// These texts go into the keys unchanged, so they are part of the save format.
const char* const kParts[] = {"Muzzle", "Scope", "Grip", "Magazine"};

TEST_F(SaveManagerTest, PublishesItselfAtCreation) {
  EXPECT_EQ(SaveManager::Instance, save);
  EXPECT_EQ(save->GunLevelSaveString, "GunLevel");
  EXPECT_EQ(save->MoneySaveString, "Money");
}

TEST_F(SaveManagerTest, AFreshInstallReadsZeroEverywhere) {
  EXPECT_EQ(save->GetGunLevelFromSave(), 0);
  EXPECT_EQ(save->GetMoneyFromSave(), 0.0f);
  EXPECT_EQ(save->GetCurrentLevelFromSave(), 0);
  EXPECT_EQ(save->GetActiveLevelFromSave(), 0);
  EXPECT_EQ(save->GetEvolveGunSavePrice(), 0.0f);
  for (const char* part : kParts) {
    EXPECT_EQ(save->GetGunPartLevelFromSave(part), 0) << part;
    for (int level = 0; level < 4; ++level) EXPECT_EQ(save->GetPartPriceLeft(part, level), 0.0f) << part << level;
  }
}

TEST_F(SaveManagerTest, GunScopedKeysAreSpelledExactly) {
  // The pieces are joined without separators: gun 12, Magazine, level 10 gives 12Magazine10Price.
  // The level appears in the price key alone.
  const struct {
    int gun;
    const char* part;
    int level;
    const char* partKey;
    const char* priceKey;
    const char* evolveKey;
  } cases[] = {
      {0, "Muzzle", 1, "0Muzzle", "0Muzzle1Price", "0Evolve"},
      {1, "Scope", 2, "1Scope", "1Scope2Price", "1Evolve"},
      {12, "Magazine", 10, "12Magazine", "12Magazine10Price", "12Evolve"},
      {3, "Grip", 0, "3Grip", "3Grip0Price", "3Evolve"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.priceKey);
    // Each case writes the same values, so the keys of the case before are wiped to keep them from
    // hiding a wrong one.
    Settings::DeleteAll();
    // The gun level has to be saved first: after the wipe it reads 0, and the three saves below
    // would land under keys starting with 0.
    save->SaveGunLevel(c.gun);
    save->SavePart(c.part, 4);
    save->SavePartPrice(c.part, c.level, 12.25f);
    save->SaveEvolveGunPrice(99.5f);
    EXPECT_EQ(Settings::GetInt(c.partKey), 4);
    EXPECT_EQ(Settings::GetFloat(c.priceKey), 12.25f);
    EXPECT_EQ(Settings::GetFloat(c.evolveKey), 99.5f);
    EXPECT_EQ(Settings::GetInt(keys::kGunLevel), c.gun);
  }
  // A part text longer than any real one still makes the exact key.
  const std::string longPart(150, 'P');
  // The key comes to 157 characters: 1 for the gun, 150 for the part and 6 for 3Price.
  save->SaveGunLevel(7);
  save->SavePartPrice(longPart, 3, 1.5f);
  EXPECT_EQ(Settings::GetFloat("7" + longPart + "3Price"), 1.5f);
  EXPECT_EQ(save->GetPartPriceLeft(longPart, 3), 1.5f);
}

TEST_F(SaveManagerTest, AGunLevelChangeMovesEveryPartKeyToTheNewGun) {
  save->SavePart("Muzzle", 3);
  save->SavePartPrice("Grip", 1, 20.0f);
  save->SaveEvolveGunPrice(150.0f);

  // Nothing is copied or erased by this change; the reads below just look under keys starting with
  // 1.
  save->SaveGunLevel(1);
  EXPECT_EQ(save->GetGunPartLevelFromSave("Muzzle"), 0) << "reads 1Muzzle, never written";
  EXPECT_EQ(save->GetPartPriceLeft("Grip", 1), 0.0f);
  EXPECT_EQ(save->GetEvolveGunSavePrice(), 0.0f);
  save->SavePart("Muzzle", 1);
  EXPECT_EQ(Settings::GetInt("1Muzzle"), 1);
  EXPECT_EQ(Settings::GetInt("0Muzzle"), 3) << "the old gun keeps its level";

  // Changing the stored gun level behind the manager's back is seen at once: there is no cache.
  Settings::SetInt("GunLevel", 0);
  EXPECT_EQ(save->GetGunPartLevelFromSave("Muzzle"), 3);
  EXPECT_EQ(save->GetPartPriceLeft("Grip", 1), 20.0f);
  EXPECT_EQ(save->GetEvolveGunSavePrice(), 150.0f);
}

TEST_F(SaveManagerTest, PartPricesAreKeptPerPartLevel) {
  save->SaveGunLevel(1);
  save->SavePartPrice("Scope", 2, 37.5f);
  EXPECT_EQ(Settings::GetFloat("1Scope2Price"), 37.5f);
  EXPECT_EQ(save->GetPartPriceLeft("Scope", 2), 37.5f);
  // The level is part of the key, so level 3 looks up 1Scope3Price and misses the 37.5 stored for
  // level 2.
  EXPECT_EQ(save->GetPartPriceLeft("Scope", 3), 0.0f);
  EXPECT_EQ(save->GetPartPriceLeft("Muzzle", 2), 0.0f);

  // Paid in full: stored as 0, which reads the same as never paid.
  save->SavePartPrice("Scope", 2, 0.0f);
  EXPECT_EQ(save->GetPartPriceLeft("Scope", 2), 0.0f);
}

TEST_F(SaveManagerTest, MoneyAndLevelsRoundTripWithTheirTypes) {
  save->SaveMoney(1234.75f);
  // The two numbers differ so that swapping the current and the active level would fail the reads
  // below.
  save->SaveLevel(5, 2);
  EXPECT_EQ(save->GetMoneyFromSave(), 1234.75f);
  EXPECT_EQ(Settings::GetFloat(keys::kMoney), 1234.75f);
  // Reading a key as the wrong type gives the default, not 1234.75 cut down to 1234.
  EXPECT_EQ(Settings::GetInt(keys::kMoney), 0) << "money is a float key";
  EXPECT_EQ(save->GetCurrentLevelFromSave(), 5);
  EXPECT_EQ(save->GetActiveLevelFromSave(), 2);
  EXPECT_EQ(Settings::GetInt(keys::kCurrentLevel), 5);
  EXPECT_EQ(Settings::GetInt(keys::kActiveLevel), 2);
}

TEST_F(SaveManagerTest, KeyFieldsAreSceneSettable) {
  const TypeInfo& type = SaveManager::StaticType();
  for (const char* name : {"GunLevelSaveString", "MoneySaveString"}) {
    const FieldInfo* field = type.FindField(name);
    ASSERT_NE(field, nullptr) << name;
    EXPECT_EQ(field->kind, FieldKind::String);
  }
  // The fields are changed after creation and still take effect, so the manager must read them at
  // each call.
  save->MoneySaveString = "Cash";
  save->GunLevelSaveString = "Gun";
  save->SaveMoney(5.0f);
  save->SaveGunLevel(2);
  save->SavePart("Grip", 1);
  EXPECT_EQ(Settings::GetFloat("Cash"), 5.0f);
  EXPECT_FALSE(Settings::HasKey("Money"));
  // The 2 was stored under Gun; a prefix still read from GunLevel would be 0 and make 0Grip.
  EXPECT_EQ(Settings::GetInt("2Grip"), 1) << "gun-scoped keys follow the gun level key";
}

TEST_F(SaveManagerTest, OnlyTheCurrentInstanceClearsTheSlot) {
  GameObject* other = world.scene().CreateObject("Second Save");
  auto* second = other->AddComponent<SaveManager>();
  ASSERT_EQ(SaveManager::Instance, second) << "the latest creation takes the slot";
  // The older manager may clear the slot only while it holds it; clearing it regardless would lose
  // the second one. The frame after it lets the destruction take effect.
  world.scene().Destroy(save);
  world.Frames(1);
  EXPECT_EQ(SaveManager::Instance, second) << "destroying the older one leaves the slot alone";
  world.scene().Destroy(other);
  world.Frames(1);
  EXPECT_EQ(SaveManager::Instance, nullptr);
}

}  // namespace
}  // namespace horde
