// Stored values held to their range and type when a save is loaded: a wrong one is logged with its
// key and value, repaired, and the file as it was is kept aside (once) before anything changes.
#include "game_flow/stored_values.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "economy_test_rig.h"
#include "platform/core/log.h"
#include "platform/storage/settings.h"
#include "platform/storage/settings_store.h"
#include "temp_dir.h"

namespace horde {
namespace {

namespace fs = std::filesystem;

// Writes a row as any program could, bypassing the store's typed writes.
void PutRaw(const std::string& path, const std::string& key, int type, const std::string& valueSql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const std::string sql = "INSERT OR REPLACE INTO settings (key, type, value) VALUES ('" + key + "', " +
                          std::to_string(type) + ", " + valueSql + ")";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::vector<std::string> KeptCopies(const std::string& path) {
  std::vector<std::string> found;
  const std::string stem = fs::path(path).filename().string() + ".before-repair-";
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(stem, 0) == 0 && name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
      found.push_back(entry.path().string());
  }
  return found;
}

struct StoredValuesTest : ::testing::Test {
  test::TempDir dir;
  StoredValuesTest() {
    Log::SetConsoleEnabled(false);
    Log::StartCapture();
  }
  ~StoredValuesTest() override {
    Log::StopCapture();
    Log::SetConsoleEnabled(true);
  }
};

TEST_F(StoredValuesTest, WrongValuesAreLoggedRepairedAndTheOriginalIsKeptOnce) {
  const float cap = stored::kMoneyCap;
  const struct {
    const char* key;
    int type;              // as stored: 0 int, 1 float, other: not ours
    const char* valueSql;  // as stored
    bool isInt;            // how the game reads the key
    double expected;
    const char* logged;  // part of the log line: how the wrong value reads
  } cases[] = {
      {"Money", 1, "'37675'", false, 37675, "text '37675'"},  // not 0, which the next coin overwrote
      {"Money", 0, "37675", false, 37675, "37675 as int"},
      {"Money", 1, "x'00ff'", false, 0, "a blob of 2 bytes"},
      {"Money", 1, "1e300", false, cap, "1e+300"},
      {"Money", 1, "-12", false, 0, "-12"},
      {"Money", 1, "NULL", false, 0, "null"},
      {"Money", 7, "12.0", false, 12, "an unknown type"},
      {"ActiveLevel", 0, "-5", true, 0, "-5"},
      {"GunLevel", 0, "-1", true, 0, "-1"},
      {"GunLevel", 1, "2.0", true, 2, "as float"},
      {"CurrentLevel", 0, "2147483647", true, stored::kCountCap, "2147483647"},
      {"LevelCount", 0, "2147483647", true, stored::kCountCap, "2147483647"},
      {"NumberOfTry", 0, "99999999999", true, stored::kCountCap, "99999999999"},
      {"IsSoundOn", 0, "7", true, 1, "7"},
      {"0Muzzle", 0, "'two'", true, 0, "text 'two'"},
      {"1Scope2Price", 1, "'abc'", false, 0, "text 'abc'"},
      {"0Evolve", 1, "9e999", false, cap, "inf"},
      {"LevelRewardOwed", 1, "-50", false, 0, "-50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.valueSql);
    const std::string path = dir / (std::string("case-") + std::to_string(&c - cases) + ".db");
    { SettingsStore::Open(path).store->SetFloat("Untouched", 5.5f); }
    PutRaw(path, c.key, c.type, c.valueSql);
    PutRaw(path, "SomeoneElsesKey", 0, "'left as it is'");

    auto opened = SettingsStore::Open(path);
    ASSERT_EQ(opened.status, StoreOpenStatus::Opened) << opened.message;
    Log::StartCapture();
    EXPECT_EQ(stored::CheckStoredValues(*opened.store), 1);
    if (c.isInt)
      EXPECT_EQ(opened.store->GetInt(c.key), static_cast<int>(c.expected));
    else
      EXPECT_EQ(opened.store->GetFloat(c.key), static_cast<float>(c.expected));
    EXPECT_EQ(opened.store->GetFloat("Untouched"), 5.5f);
    StoredRow other;
    ASSERT_TRUE(opened.store->Inspect("SomeoneElsesKey", other)) << "a key the game does not know is not judged";
    EXPECT_EQ(other.shown, "text 'left as it is'");

    bool logged = false;
    for (const std::string& line : Log::Captured())
      logged |=
          line.find(std::string("'") + c.key + "'") != std::string::npos && line.find(c.logged) != std::string::npos;
    EXPECT_TRUE(logged) << "the key and the wrong value are logged";

    const std::vector<std::string> kept = KeptCopies(path);
    ASSERT_EQ(kept.size(), 1u);
    auto original = SettingsStore::Open(kept[0]);
    StoredRow row;
    ASSERT_TRUE(original.store->Inspect(c.key, row));
    EXPECT_EQ(row.type, c.type) << "the copy holds the value as it was";
    EXPECT_EQ(original.store->GetFloat("Untouched"), 5.5f);

    // Checked again: nothing left to repair, and no second copy.
    EXPECT_EQ(stored::CheckStoredValues(*opened.store), 0);
    PutRaw(path, "GunLevel", 0, "-3");
    EXPECT_EQ(stored::CheckStoredValues(*opened.store), 1);
    EXPECT_EQ(KeptCopies(path).size(), 1u) << "one copy per run, made before the first repair";
  }
}

TEST_F(StoredValuesTest, AGoodSaveIsNeitherChangedNorCopied) {
  const std::string path = dir / "good.db";
  auto opened = SettingsStore::Open(path);
  SettingsStore& s = *opened.store;
  s.SetFloat("Money", stored::kMoneyCap);
  s.SetInt("GunLevel", 3);
  s.SetInt("CurrentLevel", stored::kCountCap);
  s.SetInt("ActiveLevel", 0);
  s.SetInt("IsSoundOn", 1);
  s.SetInt("2Magazine", 4);
  s.SetFloat("2Magazine4Price", 0.5f);
  s.SetFloat("1Evolve", 0);
  EXPECT_EQ(stored::CheckStoredValues(s), 0);
  EXPECT_TRUE(KeptCopies(path).empty());
}

// Above 2^24 a float balance cannot take a small payment off at all; the cap keeps every step exact.
TEST(StoredMoneyTest, AHugeStoredBalanceIsCappedAndEveryPaymentIsTakenOff) {
  test::EconomyRig rig;
  Settings::SetFloat("Money", 1e9f);
  rig.Start({test::UniformGun({0, 97, 291})});
  ASSERT_EQ(rig.money->GetCurrentMoney(), stored::kMoneyCap);
  rig.OpenPaused();
  float paid = 0;
  for (PartT part : {PartT::Muzzle, PartT::Scope, PartT::Grip, PartT::Magazine}) {
    rig.Hold(rig.row(part), 3000);
    ASSERT_EQ(rig.attachments()->GetCurrentMuzzleLevel() + rig.attachments()->GetCurrentScopeLevel() +
                  rig.attachments()->GetCurrentGripLevel() + rig.attachments()->GetCurrentMagazineLevel(),
              static_cast<int>(part) + 1);
    paid += 97;
    rig.world.Seconds(1.5);  // the screen rebuilds its rows
  }
  EXPECT_EQ(rig.money->GetCurrentMoney(), stored::kMoneyCap - paid);
  EXPECT_EQ(Settings::GetFloat("Money"), stored::kMoneyCap - paid);

  // Earning stops at the cap instead of leaving the range.
  rig.money->AddMoney(1e30f);
  EXPECT_EQ(rig.money->GetCurrentMoney(), stored::kMoneyCap);
}

}  // namespace
}  // namespace horde
