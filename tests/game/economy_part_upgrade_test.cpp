// The part rows of the upgrade screen: levels and prices read from the gun, hold-to-pay at a
// growing speed on real time, partly paid prices kept in the store, the purchase of a level.
#include <gtest/gtest.h>

#include "economy/hold_to_pay.h"
#include "economy/row_layout.h"
#include "economy_test_rig.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"
#include "screens/instruction_control.h"
#include "services/ad_control.h"

namespace horde {
namespace {

using test::UniformGun;

// Each test seeds the stored settings first and then calls rig.Start, so the scene launches from
// them. Rows and the money counter exist only after Start, so muzzle() and balance() must not be
// called earlier. A second Start rebuilds the scene, and a row pointer taken before it must be
// fetched again.
struct PartUpgradeTest : ::testing::Test {
  test::EconomyRig rig;
  PartUpgrade* muzzle() const { return rig.row(PartT::Muzzle); }
  float balance() const { return rig.money->GetCurrentMoney(); }
};

TEST_F(PartUpgradeTest, ARowReadsItsLevelListAndTheNextPriceFromTheGun) {
  Settings::SetInt("0Muzzle", 1);  // the stored muzzle level of gun 0
  rig.Start({UniformGun({0, 100, 250, 400})});
  rig.screen->SetUpWeaponInfo();
  PartUpgrade* r = muzzle();
  // The price list is indexed by level and entry 0 is the stock part, so four entries give a top
  // level of 3. At level 1 the next price is entry 2, which is 250.
  EXPECT_EQ(r->CurrentLevel, 1);
  EXPECT_EQ(r->MaxLevel, 3);
  EXPECT_EQ(r->PriceMax, 250.0f);
  EXPECT_EQ(r->PriceLeft, 250.0f);
  EXPECT_EQ(r->PriceText->text, "250");
  EXPECT_EQ(r->gameObject().name, "Upgrade Muzzle");
  ASSERT_EQ(r->LevelCircleList.size(), 3u);
  // One circle stands for each level that can be bought: at level 1 of 3 the first is coloured as
  // bought and the other two are not.
  const Color colours[] = {r->UpgradedColor, r->UnUpgradedColor, r->UnUpgradedColor};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r->LevelCircleList[i]->GetComponent<Image>()->color, colours[i]) << i;
  EXPECT_FALSE(r->FullyUpgraded);
  EXPECT_TRUE(r->PriceOb->activeSelf());
  EXPECT_FALSE(r->IconCompleted->gameObject().activeSelf());

  // Set up again (each refresh): the circles are not rebuilt.
  rig.screen->SetUpWeaponInfo();
  EXPECT_EQ(r->LevelCircleList.size(), 3u);
}

TEST_F(PartUpgradeTest, APartAtItsTopLevelShowsCompletedAndIgnoresPresses) {
  Settings::SetInt("0Grip", 2);
  rig.Start({UniformGun({0, 100, 250})});
  // More than any price in the list, so the refusals below come from the top level and not from a
  // short balance.
  rig.SetMoney(1000);
  rig.screen->ShowUpgrades();
  PartUpgrade* r = rig.row(PartT::Grip);
  EXPECT_TRUE(r->FullyUpgraded);
  EXPECT_TRUE(r->IconCompleted->gameObject().activeSelf());
  EXPECT_FALSE(r->PriceOb->activeSelf());
  EXPECT_FALSE(r->IconMain->gameObject().activeSelf());
  EXPECT_FALSE(r->LevelObject->activeSelf());
  EXPECT_EQ(r->ProgressCircle->fillAmount, 1.0f);
  EXPECT_FALSE(r->PartUIAnim->GetBool("Enough"));
  EXPECT_FALSE(r->CheckIfEnoughMoney(true));
  EXPECT_FALSE(r->FreeUpgradeButton->activeSelf());

  r->PressedFirstTimeUpgradePart();
  EXPECT_FALSE(r->IsUpgrading);
  // The held call is made directly because rig.Hold stops as soon as IsUpgrading is false and
  // would test nothing here. 120 frames last far longer than the half second before a first
  // payment.
  for (int i = 0; i < 120; ++i) {
    rig.world.Frames(1);
    r->PressedUpgradePart();
  }
  EXPECT_EQ(balance(), 1000.0f);
  EXPECT_EQ(rig.attachments()->GetCurrentGripLevel(), 2);
}

TEST_F(PartUpgradeTest, HoldingPaysNothingForHalfASecondThenFasterAndFasterUntilTheLevelIsBought) {
  rig.Start({UniformGun({0, 100, 250})});
  rig.SetMoney(1000);
  // Game time stands still while the screen is open, so a payment counted in scaled time would
  // never advance.
  rig.OpenPaused();
  ASSERT_EQ(Time::timeScale(), 0.0f);
  PartUpgrade* r = muzzle();
  r->PressedFirstTimeUpgradePart();
  EXPECT_TRUE(r->IsUpgrading);
  EXPECT_EQ(r->GettingMoneySpeed, 0.5f);

  int calls = 0;
  float lastStep = 0;
  int firstPayingCall = 0;
  // The call limit ends the loop if the level is never bought; the checks after it then fail
  // instead of the test hanging.
  while (r->IsUpgrading && calls < 600) {
    const float before = balance();
    rig.world.Frames(1);
    r->PressedUpgradePart();
    ++calls;
    const float step = before - balance();
    if (step > 0 && !firstPayingCall) firstPayingCall = calls;
    // This holds at the purchase too because 100 ends on a full step. With the speed rounded down,
    // calls 30 to 57 pay 1 each (28), calls 58 to 73 pay 2 (60 in total), calls 74 to 85 pay 3
    // (96), and call 86 pays the last 4. A price whose last step is cut to a smaller remainder
    // would break this check.
    EXPECT_GE(step, lastStep) << "call " << calls;  // the rate never falls while held
    EXPECT_EQ(step, std::floor(step)) << "whole amounts only";
    lastStep = step;
  }
  // 0.5 × (1 + 1.5/60)^29 is the first speed of at least 1: the 30th call pays the first unit.
  EXPECT_EQ(firstPayingCall, 30);
  EXPECT_GT(lastStep, 1.0f);
  EXPECT_FALSE(r->IsUpgrading);
  EXPECT_EQ(balance(), 900.0f);
  EXPECT_EQ(rig.attachments()->GetCurrentMuzzleLevel(), 1);
  EXPECT_EQ(Settings::GetInt("0Muzzle"), 1);
  // This key holds what is still owed, not what has been paid, so a bought level leaves 0.
  EXPECT_EQ(Settings::GetFloat("0Muzzle0Price"), 0.0f);
  EXPECT_EQ(Settings::GetFloat("Money"), 900.0f);
}

TEST_F(PartUpgradeTest, ABalanceSmallerThanThePriceIsDrainedAndThePartPaymentSurvivesARestart) {
  rig.Start({UniformGun({0, 100, 250})});
  rig.SetMoney(40);
  rig.screen->ShowUpgrades();
  PartUpgrade* r = muzzle();
  EXPECT_FALSE(r->CheckIfEnoughMoney(true));
  // Being short of the full price does not block paying: all 40 go in, leaving 60 of 100 owed and
  // 40% shown.
  rig.Hold(r, 300);
  r->ReleasedUpgradePart();
  EXPECT_EQ(balance(), 0.0f);
  EXPECT_EQ(r->PriceLeft, 60.0f);
  EXPECT_EQ(r->PriceText->text, "60");
  EXPECT_EQ(r->ProgressBarText->text, "40%");
  EXPECT_FLOAT_EQ(r->ProgressCircle->fillAmount, 0.4f);
  EXPECT_EQ(rig.attachments()->GetCurrentMuzzleLevel(), 0);

  rig.Start({UniformGun({0, 100, 250})});
  rig.screen->ShowUpgrades();
  // The old pointer belongs to the scene that Start has just replaced.
  r = muzzle();
  EXPECT_EQ(r->PriceLeft, 60.0f);
  EXPECT_EQ(r->PriceText->text, "60");
  EXPECT_EQ(r->ProgressBarText->text, "40%");
}

TEST_F(PartUpgradeTest, OneStepNeverPaysMoreThanThePriceLeftNorMoreThanTheBalance) {
  const struct {
    float balance;
    float balanceAfter;
    float priceLeftAfter;
    bool bought;
  } cases[] = {
      {100, 97, 3, true},  // step 10 cut to the 3 left; priceLeftAfter is the next level's price
      {2, 0, 1, false},    // the whole balance goes in, the level is not bought
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    rig.Start({UniformGun({0, 50, 3})});
    Settings::SetFloat("0Muzzle0Price", 3);
    rig.SetMoney(c.balance);
    rig.screen->ShowUpgrades();
    PartUpgrade* r = muzzle();
    ASSERT_EQ(r->PriceLeft, 3.0f);
    r->PressedFirstTimeUpgradePart();
    // Set after the press, because the press puts the speed back to 0.5.
    r->GettingMoneySpeed = 10;
    r->PressedUpgradePart();
    EXPECT_EQ(balance(), c.balanceAfter);
    EXPECT_EQ(rig.attachments()->GetCurrentMuzzleLevel(), c.bought ? 1 : 0);
    if (!c.bought) {
      EXPECT_EQ(r->PriceLeft, c.priceLeftAfter);
    }
    // The button has not been released yet, so the paying step itself must have written the
    // remainder to the store.
    EXPECT_EQ(Settings::GetFloat("0Muzzle0Price"), c.bought ? 0.0f : c.priceLeftAfter);
    // The first case stores a bought muzzle level; without clearing it the second would not start
    // from level 0.
    Settings::DeleteAll();
  }
}

// The fraction is the paid share, held between 0 and 0.99: 1 left of 1000 is 0.999 and shows as
// 99%. A zero price gives 0 instead of a division by zero, and owing more than the price also
// gives 0.
TEST(HoldToPayTest, TheShownFractionNeverReachesOneBeforeThePurchase) {
  const struct {
    float max, left, shown;
    const char* text;
  } cases[] = {
      {100, 100, 0, "0%"},    {100, 60, 0.4f, "40%"}, {1000, 1, 0.99f, "99%"},
      {100, 0, 0.99f, "99%"}, {0, 0, 0, "0%"},        {100, 150, 0, "0%"},
  };
  // One string serves all cases, so FormatPercent has to replace its content and not append to it.
  std::string text;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    const float f = PaidFraction(c.max, c.left);
    EXPECT_FLOAT_EQ(f, c.shown);
    FormatPercent(f, text);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(PartUpgradeTest, TheFreeButtonShowsOnRowsThatCannotBePaidAndNeverDuringTheTutorial) {
  Settings::SetInt("0Scope", 2);  // the scope is at its top level
  Settings::SetFloat("0Grip0Price", 30);
  rig.Start({UniformGun({0, 100, 250})});
  rig.SetMoney(50);
  rig.screen->ShowUpgrades();
  // The grip is judged by the 30 still owed, not by its full price of 100. A part at its top level
  // gets neither the free button nor the "Enough" signal.
  const bool shown[] = {true, false, false, true};  // muzzle 100 > 50, scope top, grip 30 ≤ 50, magazine
  for (int i = 0; i < kPartTypeCount; ++i) {
    PartUpgrade* r = rig.row(static_cast<PartT>(i));
    EXPECT_EQ(r->FreeUpgradeButton->activeSelf(), shown[i]) << i;
    EXPECT_EQ(r->PartUIAnim->GetBool("Enough"), i == 2) << i;
  }

  // While a row is being paid, no row signals "Enough".
  rig.row(PartT::Grip)->PressedFirstTimeUpgradePart();
  // This includes the grip row being paid, which signalled "Enough" just before.
  for (int i = 0; i < kPartTypeCount; ++i) EXPECT_FALSE(rig.row(static_cast<PartT>(i))->PartUIAnim->GetBool("Enough"));
}

TEST_F(PartUpgradeTest, DuringTheTutorialNoFreeButtonShows) {
  Settings::SetInt("InstructionOn", 0);  // the tutorial has not been completed
  rig.Start({UniformGun({0, 100, 250})},
            [](Scene& s) { s.CreateObject("Tutorial")->AddComponent<InstructionControl>(); });
  rig.screen->ShowUpgrades();
  for (int i = 0; i < kPartTypeCount; ++i)
    EXPECT_FALSE(rig.row(static_cast<PartT>(i))->FreeUpgradeButton->activeSelf()) << i;
}

TEST_F(PartUpgradeTest, AFreeLevelByAdvertisementLeavesThePartPaymentUnspentInTheStore) {
  // The ad controller keeps state at class level, so it is reset before and after to keep this
  // test apart from others.
  AdControl::ResetClassState();
  Settings::SetFloat("0Muzzle0Price", 70);  // 30 of 100 paid
  rig.Start({UniformGun({0, 100, 250})}, [](Scene& s) { s.CreateObject("Ads")->AddComponent<AdControl>(); });
  rig.SetMoney(10);
  rig.screen->ShowUpgrades();
  // The level is granted within this call; no frame is run before the checks.
  muzzle()->WatchAdForFreeUpgrade();
  EXPECT_EQ(rig.attachments()->GetCurrentMuzzleLevel(), 1);
  EXPECT_EQ(Settings::GetInt("0Muzzle"), 1);
  // A paid purchase leaves 0 here, while the free level leaves the 70 owed as it was.
  EXPECT_EQ(Settings::GetFloat("0Muzzle0Price"), 70.0f);
  EXPECT_EQ(balance(), 10.0f);
  AdControl::ResetClassState();
}

TEST_F(PartUpgradeTest, TheLevelCirclesStandInOneCentredLine) {
  rig.Start({UniformGun({0, 100, 250, 400, 550})});
  rig.screen->SetUpWeaponInfo();
  PartUpgrade* r = muzzle();
  ASSERT_EQ(r->LevelCircleList.size(), 4u);
  float sum = 0;
  for (size_t i = 0; i < 4; ++i) {
    const Vec2 p = r->LevelCircleList[i]->GetComponent<RectTransform>()->anchoredPosition;
    sum += p.x;
    if (i > 0) {
      EXPECT_GT(p.x, r->LevelCircleList[i - 1]->GetComponent<RectTransform>()->anchoredPosition.x) << i;
    }
  }
  // Positions that rise from left to right and add up to zero are balanced around the anchor.
  EXPECT_NEAR(sum, 0.0f, 1e-3f);
}

// Rows floating over parts that lie close together, or off the screen, end up apart and on it.
TEST(RowLayoutTest, OverlappingRowsArePushedApartAndKeptInsideTheArea) {
  test::TestWorld world;
  const Vec2 screenBefore = UI::ScreenSize();
  UI::SetScreenSize(1080, 1920);
  std::vector<RectTransform*> rows;
  world.Start([&](Scene& s) {
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 4; ++i) {
      auto* rect = s.CreateObject("Row", canvas)->AddComponent<RectTransform>();
      // With both anchors on one point, sizeDelta is the row's real size and not an offset from a
      // stretched parent.
      rect->anchorMin = rect->anchorMax = Vec2(0, 0);
      rect->sizeDelta = Vec2(200, 250);
      rows.push_back(rect);
    }
  });
  // Four rows of 200 need 800 of the 1040 width, so a layout without overlap exists for both sets
  // of starts.
  const UIRect area{20, 400, 1040, 800};
  const Vec2 starts[][4] = {
      {{500, 600}, {510, 610}, {520, 590}, {505, 600}},      // parts bunched together
      {{300, -400}, {600, -500}, {450, -450}, {700, -300}},  // parts below the screen
  };
  for (const auto& start : starts) {
    for (int i = 0; i < 4; ++i) rows[i]->SetScreenPosition(start[i]);
    SpreadRowsOnScreen(rows, area, 10);
    for (int i = 0; i < 4; ++i) {
      const UIRect a = rows[i]->screenRect();
      EXPECT_GE(a.x, area.x - 0.5f);
      EXPECT_LE(a.xMax(), area.xMax() + 0.5f);
      EXPECT_GE(a.y, area.y - 0.5f);
      EXPECT_LE(a.yMax(), area.yMax() + 0.5f);
      for (int j = i + 1; j < 4; ++j) {
        const UIRect b = rows[j]->screenRect();
        // Being clear on one axis is enough; the half pixel allows for rounding.
        const bool apart =
            a.xMax() <= b.x + 0.5f || b.xMax() <= a.x + 0.5f || a.yMax() <= b.y + 0.5f || b.yMax() <= a.y + 0.5f;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    }
  }
  // Rows already apart and inside stay where their parts put them.
  for (int i = 0; i < 4; ++i) rows[i]->SetScreenPosition(Vec2(150 + 250 * i, 700));
  // Centres 250 apart with rows 200 wide leave gaps of 50, so nothing needs to move.
  SpreadRowsOnScreen(rows, area, 10);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rows[i]->screenPosition().x, 150 + 250 * i, 1e-3f);
  // The screen size is shared by the whole process, so it is put back for later tests.
  UI::SetScreenSize(static_cast<int>(screenBefore.x), static_cast<int>(screenBefore.y));
}

}  // namespace
}  // namespace horde
