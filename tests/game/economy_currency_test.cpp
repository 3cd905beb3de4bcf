// The money balance: stored after every change, shown rounded, clamped at 0 only when shown.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "economy/currency_manager.h"
#include "game_flow/level_control.h"
#include "game_flow/save_manager.h"
#include "game_flow/stored_keys.h"
#include "platform/core/scene.h"
#include "platform/storage/settings.h"
#include "platform/ui/label.h"
#include "test_world.h"

namespace horde {
namespace {

// Drives the money balance through a small scene and compares three views of it: the value in
// memory, the label text and the stored setting. Start can be called again within a test to act as
// a restart, because the store outlives the scene. The money and label pointers are replaced by
// each Start.
struct CurrencyTest : ::testing::Test {
  test::TestWorld world;
  CurrencyManager* money = nullptr;
  Label* label = nullptr;

  // Builds (or rebuilds, as a restart does) the scene; the in-memory store survives.
  void Start(bool testing = false) {
    world.Start([&](Scene& s) {
      s.CreateObject("Save")->AddComponent<SaveManager>();
      // The level controller exists only in testing mode, so the other tests also cover a scene
      // without one.
      if (testing) s.CreateObject("Level Control")->AddComponent<LevelControl>()->IsTesting = true;
      money = s.CreateObject("Money")->AddComponent<CurrencyManager>();
      label = s.CreateObject("Money Text")->AddComponent<Label>();
      money->MoneyText = Handle<Label>(label);
    });
    world.Frames(1);
  }
  static float Stored() { return Settings::GetFloat(keys::kMoney); }
};

TEST_F(CurrencyTest, AFreshInstallShowsZeroAndZeroIsAlwaysAffordable) {
  Start();
  EXPECT_EQ(CurrencyManager::Instance, money);
  EXPECT_EQ(money->GetCurrentMoney(), 0.0f);
  EXPECT_EQ(label->text, "0");
  EXPECT_TRUE(money->CheckIfHaveMoney(0));
  EXPECT_FALSE(money->CheckIfHaveMoney(1));
}

TEST_F(CurrencyTest, EveryChangeIsStoredAndTheBalanceComesBackAfterARestart) {
  Start();
  money->AddMoney(25);
  EXPECT_EQ(Stored(), 25.0f);
  money->SpendMoney(5);
  EXPECT_EQ(Stored(), 20.0f);
  EXPECT_EQ(label->text, "20");
  Start();
  EXPECT_EQ(money->GetCurrentMoney(), 20.0f);
  EXPECT_EQ(label->text, "20");
}

TEST_F(CurrencyTest, OverspendingStoresTheNegativeBalanceOnceButShowsAndKeepsZero) {
  Start();
  money->AddMoney(4);
  money->SpendMoney(10);
  EXPECT_EQ(money->GetCurrentMoney(), 0.0f);
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(Stored(), -6.0f);  // the save comes before the clamp
  // Adds to the clamped 0 and not to the stored -6, so the store ends at 3 and not at -3.
  money->AddMoney(3);
  EXPECT_EQ(Stored(), 3.0f);

  // Puts the negative balance back by hand, to check that loading clamps it as well.
  Settings::SetFloat(keys::kMoney, -6.0f);
  Start();
  EXPECT_EQ(money->GetCurrentMoney(), 0.0f);
  EXPECT_EQ(label->text, "0");
}

TEST_F(CurrencyTest, TestingModeStartsAt1650WithoutTouchingTheStoreUntilTheFirstChange) {
  Settings::SetFloat(keys::kMoney, 70.0f);
  Start(/*testing=*/true);
  EXPECT_EQ(money->GetCurrentMoney(), 1650.0f);
  EXPECT_EQ(label->text, "1650");
  EXPECT_EQ(Stored(), 70.0f);
  // Added to the 1650 in memory, so the store jumps from 70 to 1655.
  money->AddMoney(5);
  EXPECT_EQ(Stored(), 1655.0f);
}

TEST_F(CurrencyTest, TheLabelRoundsHalvesAwayWhileTheIntegerRoundsHalvesToEven) {
  Start();
  const struct {
    float balance;
    const char* shown;
    int asInt;
  } cases[] = {
      {12.5f, "13", 12}, {13.5f, "14", 14}, {12.4f, "12", 12}, {0.5f, "1", 0}, {1650.0f, "1650", 1650},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    // Set directly so that each row starts from nothing. Otherwise the second row would show 12.5
    // + 13.5 = 26.
    money->CurrentMoney = 0;
    money->AddMoney(c.balance);
    EXPECT_EQ(label->text, c.shown);
    EXPECT_EQ(money->GetCurrentMoneyInInt(), c.asInt);
  }
}

TEST_F(CurrencyTest, ABalanceOutsideTheIntRangeGivesTheSmallestInt) {
  Start();
  // Above the largest int, 2147483647, so it has no int value. Writing the field directly skips
  // the clamp that AddMoney applies.
  money->CurrentMoney = 3.0e9f;
  EXPECT_EQ(money->GetCurrentMoneyInInt(), INT_MIN);
  money->CurrentMoney = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(money->GetCurrentMoneyInInt(), INT_MIN);
  money->AddMoney(0);  // a balance that is not a number is shown, and kept, as 0
  EXPECT_EQ(money->GetCurrentMoney(), 0.0f);
  EXPECT_EQ(label->text, "0");
}

}  // namespace
}  // namespace horde
