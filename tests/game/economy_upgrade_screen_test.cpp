// The upgrade screen and the evolution panel: rows per part, the "CanUpgrade" signal, the statistic
// bars, the after-purchase routine on real time with the game paused, and selling the next gun.
#include <gtest/gtest.h>

#include "economy_test_rig.h"
#include "platform/storage/settings.h"
#include "screens/instruction_control.h"
#include "services/ad_control.h"

namespace horde {
namespace {

using test::UniformGun;

// Plays the upgrade screen and the evolution panel through EconomyRig and reads the result from
// labels, panel visibility, animator flags and stored settings. Order matters in each test: stored
// levels and prices go into Settings before rig.Start, the balance is set after it, and OpenPaused
// comes last before a purchase. Settings outlive a Start, which is how the tests imitate a restart
// of the game. StoreTopLevels writes the same level under the four part keys of one gun, such as
// "0Muzzle", so that nothing is left to buy on it and the screen turns to the evolution panel that
// EvolveGunTest works on.
void StoreTopLevels(int gun, int top) {
  for (const char* part : {"Muzzle", "Scope", "Grip", "Magazine"}) Settings::SetInt(std::to_string(gun) + part, top);
}

struct UpgradeScreenTest : ::testing::Test {
  test::EconomyRig rig;
  bool canUpgrade() const { return rig.buttonAnim->GetBool("CanUpgrade"); }
  bool shown(const Handle<GameObject>& g) const { return g->activeSelf(); }
};

TEST_F(UpgradeScreenTest, TheTemplateRowAndItsCopiesSellTheFourPartsInOrder) {
  rig.Start({UniformGun({0, 100})});
  rig.screen->ShowUpgrades();
  // The assertion ends the test on a wrong count, since the loop below asks for rows 0 to 3.
  ASSERT_EQ(rig.screen->UpgradePartsList.size(), 4u);
  // The template itself serves as the first row, so only three copies are made for the other
  // parts.
  EXPECT_EQ(rig.screen->UpgradePartsList[0].Get(), rig.screen->PartUpgradeRow.Get());
  const char* names[] = {"Upgrade Muzzle", "Upgrade Scope", "Upgrade Grip", "Upgrade Magazine"};
  for (int i = 0; i < 4; ++i) {
    PartUpgrade* r = rig.screen->Row(static_cast<size_t>(i));
    // The cast ties the row order to the enum order: 0 to 3 must stay Muzzle, Scope, Grip,
    // Magazine.
    EXPECT_EQ(r->PartType, static_cast<PartT>(i));
    EXPECT_EQ(r->gameObject().name, names[i]);
    EXPECT_TRUE(r->gameObject().activeSelf());
    // Each copy drives its own children, not the template's.
    if (i > 0) {
      EXPECT_NE(r->PriceText.Get(), rig.screen->Row(0)->PriceText.Get());
    }
  }
}

TEST_F(UpgradeScreenTest, OpeningAndClosingShowThePanelsAndSetTheButtonSignals) {
  rig.Start({UniformGun({0, 100})});
  // Closed after the first-active hook.
  for (auto* panel : {&rig.screen->UpgradeBG, &rig.screen->UICover, &rig.screen->PartUpgradePanel,
                      &rig.screen->WeaponEvolePanel, &rig.screen->GunStatsPanel})
    EXPECT_FALSE(shown(*panel));
  rig.screen->ShowUpgrades();
  EXPECT_TRUE(rig.screen->IsUpgradingOn);
  for (auto* panel :
       {&rig.screen->UpgradeBG, &rig.screen->UICover, &rig.screen->PartUpgradePanel, &rig.screen->GunStatsPanel})
    EXPECT_TRUE(shown(*panel));
  // Gun 0 still has a level to buy, so the part rows are shown and the evolution panel stays
  // hidden.
  EXPECT_FALSE(shown(rig.screen->WeaponEvolePanel));
  EXPECT_TRUE(rig.buttonAnim->GetBool("OnFireMode"));
  rig.screen->TurnOffUpgrade();
  EXPECT_FALSE(rig.screen->IsUpgradingOn);
  EXPECT_FALSE(rig.buttonAnim->GetBool("OnFireMode"));
  EXPECT_FALSE(shown(rig.screen->PartUpgradePanel));
}

TEST_F(UpgradeScreenTest, TheCanUpgradeSignalFollowsTheBalance) {
  rig.Start({UniformGun({0, 100, 200})});
  rig.screen->ShowInstructionAfterCollectMoney();
  EXPECT_FALSE(canUpgrade());
  EXPECT_GE(Log::CapturedCount("Check Part Can Upgrade False"), 1);
  // The next level costs 100, so a balance exactly equal to the price must already count as
  // enough.
  rig.SetMoney(100);
  rig.screen->ShowInstructionAfterCollectMoney();
  EXPECT_TRUE(canUpgrade());
  EXPECT_GE(Log::CapturedCount("Check Part Can Upgrade True"), 1);
}

TEST_F(UpgradeScreenTest, TheLastAffordableRowIsTheOneTheTutorialPointsAt) {
  // The key is gun number, part, level and "Price"; a stored value takes the place of the 100 from
  // the gun's table, here 20 for the scope and 30 for the grip.
  Settings::SetFloat("0Scope0Price", 20);
  Settings::SetFloat("0Grip0Price", 30);
  rig.Start({UniformGun({0, 100})});
  rig.SetMoney(50);
  rig.screen->SetUpWeaponInfo();
  // With 50 in hand the scope (20) and the grip (30) are each affordable while the other two cost
  // 100, and the grip comes later in the row order.
  EXPECT_EQ(rig.screen->GetUpgradablePartForInstruction(), &rig.row(PartT::Grip)->gameObject());
  // SetUpWeaponInfo is not repeated, so the answer must follow the balance at the time of the
  // call; 10 is below the cheapest price of 20.
  rig.SetMoney(10);
  EXPECT_EQ(rig.screen->GetUpgradablePartForInstruction(), nullptr);
}

TEST_F(UpgradeScreenTest, TheStatBarsGrowFromZeroOnRealTimeWhileTheGameIsPaused) {
  rig.Start({UniformGun({0, 100})});
  rig.OpenPaused();
  ProgressBar* damage = rig.screen->Damage->GetComponent<ProgressBar>();
  EXPECT_EQ(damage->GetValue(), 0.0f);
  // Game time stands still here, so bars driven by scaled time would still be at zero after this
  // second.
  rig.world.Seconds(1.0);
  float d, f, a, am;
  rig.guns[0]->GetInfoForUI(d, f, a, am);
  EXPECT_FLOAT_EQ(damage->GetValue(), d / 80);
  EXPECT_FLOAT_EQ(rig.screen->FireSpeed->GetComponent<ProgressBar>()->GetValue(), f / 700);
  // Accuracy is the one bar that divides by the gun's value: a smaller number fills it further,
  // for example 1.0 gives half a bar and 0.5 a full one.
  EXPECT_FLOAT_EQ(rig.screen->Accuracy->GetComponent<ProgressBar>()->GetValue(), 0.5f / a);
  EXPECT_FLOAT_EQ(rig.screen->Ammo->GetComponent<ProgressBar>()->GetValue(), am / 60);
}

TEST_F(UpgradeScreenTest, BuyingTheLastMissingLevelHidesTheRowsAndClosesTheScreenOneRealSecondLater) {
  StoreTopLevels(0, 1);
  // Overwrites one of the four keys just stored, so the magazine is the only part still a level
  // short and a single purchase of 100 completes the gun.
  Settings::SetInt("0Magazine", 0);
  rig.Start({UniformGun({0, 100}), UniformGun({0, 100})});
  rig.SetMoney(100);
  rig.OpenPaused();
  PartUpgrade* r = rig.row(PartT::Magazine);
  rig.Hold(r, 300);
  EXPECT_EQ(rig.attachments()->GetCurrentMagazineLevel(), 1);
  EXPECT_TRUE(rig.screen->ResetingUI);
  EXPECT_FALSE(shown(rig.screen->PartUpgradePanel));
  // A second purchase signal while the routine runs is ignored.
  rig.screen->SetUIAfterUpgrade();

  // The checks at 0.9 and 1.1 seconds enclose the one-second delay. The time scale is still 0 in
  // between, so a delay counted in game time would never end.
  rig.world.Seconds(0.9);
  EXPECT_TRUE(rig.bridge->IsUpgrading);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  rig.world.Seconds(0.2);
  EXPECT_FALSE(rig.screen->ResetingUI);
  EXPECT_FALSE(rig.bridge->IsUpgrading) << "the upgrade mode closes by itself";
  EXPECT_FALSE(rig.screen->IsUpgradingOn);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(UpgradeScreenTest, AFullyUpgradedGunOpensOnTheEvolutionPanelOnlyWhenANextGunExists) {
  StoreTopLevels(0, 1);
  rig.Start({UniformGun({0, 100}), UniformGun({0, 100})});
  rig.screen->ShowUpgrades();
  EXPECT_TRUE(shown(rig.screen->WeaponEvolePanel));
  EXPECT_FALSE(shown(rig.screen->PartUpgradePanel));
  EXPECT_FALSE(shown(rig.screen->GunStatsPanel));
  EXPECT_EQ(rig.evolve->PriceText->text, "500");
  EXPECT_EQ(rig.evolve->PercentText->text, "0%");

  // The settings are not cleared, so gun 0 is again at its top levels and the missing next gun is
  // the only difference from the first half.
  rig.Start({UniformGun({0, 100})});  // the last gun: no next one
  // The money rules out a short balance as the reason for the false signal below: there is simply
  // nothing left to buy.
  rig.SetMoney(1000);
  rig.screen->ShowUpgrades();
  EXPECT_FALSE(shown(rig.screen->WeaponEvolePanel));
  EXPECT_TRUE(shown(rig.screen->PartUpgradePanel));
  for (int i = 0; i < kPartTypeCount; ++i) EXPECT_TRUE(rig.row(static_cast<PartT>(i))->FullyUpgraded) << i;
  rig.screen->ShowInstructionAfterCollectMoney();
  EXPECT_FALSE(canUpgrade());
}

// Starts with gun 0 complete and a second gun for sale, with the screen open and the game paused.
// The extra callback adds further objects to the scene while it is being built.
struct EvolveGunTest : UpgradeScreenTest {
  void StartTwoGuns(float balance, const std::function<void(Scene&)>& extra = {}) {
    StoreTopLevels(0, 1);
    rig.Start({UniformGun({0, 100}, 800), UniformGun({0, 100}, 500)}, extra);  // the next gun costs 500
    rig.SetMoney(balance);
    rig.OpenPaused();
  }
  // Imitates a held button: one first press, then one step per frame. The frame count is only an
  // upper limit, because the loop ends as soon as the panel stops upgrading by itself.
  void Hold(int frames) {
    rig.evolve->PressedFirst();
    for (int i = 0; i < frames && rig.evolve->IsUpgrading; ++i) {
      rig.world.Frames(1);
      rig.evolve->Pressed();
    }
  }
};

TEST_F(EvolveGunTest, APartPaymentIsShownAndKeptAcrossARestart) {
  StartTwoGuns(250);
  Hold(600);
  rig.evolve->Released();
  EXPECT_EQ(rig.money->GetCurrentMoney(), 0.0f);
  // 250 of the 500 are paid, so 250 are left and the fill stands at 250 / 500 = 0.5.
  EXPECT_EQ(rig.evolve->PriceText->text, "250");
  EXPECT_EQ(rig.evolve->PercentText->text, "50%");
  EXPECT_FLOAT_EQ(rig.evolve->PercentFill->fillAmount, 0.5f);
  // The key holds the price still to pay, not the sum already paid; the next test stores 3 there
  // and finds PriceLeft at 3.
  EXPECT_EQ(Settings::GetFloat("0Evolve"), 250.0f);
  EXPECT_TRUE(rig.evolve->FreeUpgradeButton->activeSelf()) << "not affordable: the free evolution is offered";

  StartTwoGuns(0);
  EXPECT_EQ(rig.evolve->PriceLeft, 250.0f);
  EXPECT_EQ(rig.evolve->PercentText->text, "50%");
}

TEST_F(EvolveGunTest, OneStepPaysAtMostThePriceLeftAndAShortBalanceEvolvesNothing) {
  const struct {
    float balance, balanceAfter, priceLeftAfter;
    bool evolved;
  } cases[] = {{100, 97, 0, true}, {2, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    Settings::SetFloat("0Evolve", 3);
    StartTwoGuns(c.balance);
    ASSERT_EQ(rig.evolve->PriceLeft, 3.0f);
    rig.evolve->PressedFirst();
    // One step now asks for 10, more than the 3 left to pay. With 100 in hand it takes 3 and
    // leaves 97; with 2 in hand it takes those 2 and leaves 1 to pay.
    rig.evolve->GettingMoneySpeed = 10;
    rig.evolve->Pressed();
    EXPECT_EQ(rig.money->GetCurrentMoney(), c.balanceAfter);
    EXPECT_EQ(rig.evolve->PriceLeft, c.priceLeftAfter);
    EXPECT_EQ(Settings::GetInt("GunLevel"), c.evolved ? 1 : 0);
    EXPECT_EQ(rig.control->GetCurrentGunIndex(), c.evolved ? 1 : 0);
    if (c.evolved) {
      EXPECT_FALSE(rig.evolve->IsUpgrading);
      EXPECT_FALSE(rig.bridge->IsUpgrading) << "the upgrade mode closes";
      EXPECT_FALSE(rig.screen->IsUpgradingOn);
      EXPECT_EQ(Time::timeScale(), 1.0f);
      EXPECT_EQ(Settings::GetFloat("1Evolve"), 0.0f) << "nothing paid yet for the new gun";
      EXPECT_EQ(Settings::GetFloat("0Evolve"), 3.0f) << "the old gun's key is left as it was";
    }
    // Settings outlive the restart, so without this the second case would begin with the GunLevel
    // of 1 that the first one stored.
    Settings::DeleteAll();
  }
}

TEST_F(EvolveGunTest, WithNoNextGunThePanelHidesItself) {
  rig.Start({UniformGun({0, 100})});
  // The panel is switched on first so that finding it off afterwards can only be the work of
  // SetUp.
  rig.evolve->gameObject().SetActive(true);
  rig.evolve->SetUp(nullptr);
  EXPECT_FALSE(rig.evolve->gameObject().activeSelf());
}

TEST_F(EvolveGunTest, AFreeEvolutionByAdvertisementEquipsTheNextGunButNeverDuringTheTutorial) {
  // The class state of AdControl is not tied to a scene, so it is reset before the test and again
  // at its end to keep other tests apart from this one.
  AdControl::ResetClassState();
  // 0 means that the tutorial is still running and 1 that it is over, the reverse of what the key
  // suggests.
  Settings::SetInt("InstructionOn", 0);
  StartTwoGuns(0, [](Scene& s) {
    s.CreateObject("Tutorial")->AddComponent<InstructionControl>();
    s.CreateObject("Ads")->AddComponent<AdControl>();
  });
  EXPECT_FALSE(rig.evolve->CheckIfEnoughForEvolve());
  EXPECT_FALSE(rig.evolve->FreeUpgradeButton->activeSelf()) << "hidden while the tutorial runs";
  Settings::SetInt("InstructionOn", 1);
  // The button is refreshed by this call, not by the change of the setting.
  rig.evolve->CheckIfEnoughForEvolve();
  EXPECT_TRUE(rig.evolve->FreeUpgradeButton->activeSelf());

  // The balance is 0, so the new gun level can only come from the advertisement. The checks follow
  // with no frame in between, so the reward must be given within the call.
  rig.evolve->WatchAdForFreeUpgrade();
  EXPECT_EQ(Settings::GetInt("GunLevel"), 1);
  EXPECT_FALSE(rig.bridge->IsUpgrading);
  AdControl::ResetClassState();
}

}  // namespace
}  // namespace horde
