// The HUD: ammunition labels and their colour, the power-up gun's counter, and the crosshair that
// widens per shot and narrows back over game time.
#include <gtest/gtest.h>

#include "dev_keys_switch.h"
#include "platform/animation/animator.h"
#include "platform/core/time.h"
#include "platform/input/scripted_session.h"
#include "platform/ui/label.h"
#include "player/inventory_manager.h"
#include "player_test_rig.h"
#include "screens/gameplay_ui.h"
#include "weapon_kit/inventory.h"
#include "weapon_kit_test_doubles.h"

namespace horde {
namespace {

// Every channel but red differs from white, alpha included, so a fade that leaves out alpha would
// show. Halfway between the two is green and blue (1 + 0.2) / 2 = 0.6 and alpha (1 + 0.6) / 2 =
// 0.8.
constexpr Color kEmpty{1.0f, 0.2f, 0.2f, 0.6f};

// Builds a small scene by hand: an inventory with an ordinary gun and a power-up gun, the bridge
// to it, and a HUD whose handles are wired here. The tests change a gun or call the HUD directly,
// run a frame, and read the labels, the magazine object and the crosshair's animator.
struct HudTest : ::testing::Test {
  test::TestWorld world;
  ScriptedInputSession input{world.engine()};
  std::unique_ptr<AnimatorController> crosshairController = test::MakeSimpleController(
      "test_crosshair", {{"CHExtend", AnimatorParameterType::Float}, {"JustShoot", AnimatorParameterType::Trigger}});
  Inventory* inventory = nullptr;
  test::TestGun* gun = nullptr;
  test::TestGun* powerGun = nullptr;
  GameplayUI* hud = nullptr;
  Label* left = nullptr;
  Label* max = nullptr;
  Label* uses = nullptr;
  GameObject* magazine = nullptr;
  Animator* crosshair = nullptr;

  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // crosshair controller that was not prepared.
    ASSERT_TRUE(crosshairController->Prepare(error)) << error;
    world.Start([&](Scene& s) {
      GameObject* guns = s.CreateObject("Inventory");
      inventory = guns->AddComponent<Inventory>();
      // The order of creation matters: the tests reach this gun as index 0 and the power gun as
      // index 1.
      gun = s.CreateObject("Rifle", guns)->AddComponent<test::TestGun>();
      powerGun = s.CreateObject("Power Gun", guns)->AddComponent<test::TestGun>();
      powerGun->powerUp = true;
      powerGun->powerUses = 2;
      s.CreateObject("Bridge")->AddComponent<InventoryManager>()->MainInventory = Handle<Inventory>(inventory);

      GameObject* ui = s.CreateObject("HUD");
      hud = ui->AddComponent<GameplayUI>();
      left = s.CreateObject("Ammo Left", ui)->AddComponent<Label>();
      max = s.CreateObject("Ammo Max", ui)->AddComponent<Label>();
      magazine = s.CreateObject("Magazine", ui);
      uses = s.CreateObject("Magazine Left", magazine)->AddComponent<Label>();
      crosshair = s.CreateObject("Crosshair", ui)->AddComponent<Animator>();
      crosshair->controller = AssetRef<AnimatorController>(crosshairController.get());
      hud->AmmoLeftText = Handle<Label>(left);
      hud->AmmoMaxText = Handle<Label>(max);
      hud->MagazineObject = Handle<GameObject>(magazine);
      hud->MagazineLeftText = Handle<Label>(uses);
      hud->CrossHair = Handle<Animator>(crosshair);
      hud->EmptyColor = kEmpty;
      // The numbers expected by the crosshair tests, such as 0.2 per shot, hold for these two
      // rates; change them together.
      hud->ExtendRate = 4;
      hud->RecoverRate = 1;
    });
    inventory->Init(0);
  }
};

TEST_F(HudTest, AmmunitionLabelFadesFromWhiteToTheEmptyColour) {
  struct Case {
    int ammo;
    Color expected;
  };
  // The cases are a full magazine, an empty one, the exact middle (15 of 30) and more than the
  // maximum, where 45 of 30 must stay plain white and not run past it.
  for (const Case& c : {Case{30, Color{1, 1, 1, 1}}, Case{0, kEmpty}, Case{15, Color{1.0f, 0.6f, 0.6f, 0.8f}},
                        Case{45, Color{1, 1, 1, 1}}}) {
    gun->ammo = c.ammo;
    world.Frames(1);
    EXPECT_EQ(left->text, std::to_string(c.ammo));
    EXPECT_EQ(max->text, "30");
    EXPECT_NEAR(left->color.r, c.expected.r, 1e-5f) << c.ammo;
    EXPECT_NEAR(left->color.g, c.expected.g, 1e-5f) << c.ammo;
    EXPECT_NEAR(left->color.b, c.expected.b, 1e-5f) << c.ammo;
    EXPECT_NEAR(left->color.a, c.expected.a, 1e-5f) << c.ammo;
  }
  EXPECT_EQ(hud->CurrentWP.Get(), gun);
}

TEST_F(HudTest, PowerUpGunShowsItsRemainingUsesAndAnOrdinaryGunHidesThem) {
  world.Frames(1);
  EXPECT_FALSE(magazine->activeSelf());
  inventory->Equip(1);
  world.Frames(1);
  EXPECT_TRUE(magazine->activeSelf());
  EXPECT_EQ(uses->text, "X2");
  EXPECT_EQ(hud->MagazineLeft, 2);
  // The gun stays equipped while its count changes, so the label has to follow the gun itself and
  // not just the moment of equipping.
  powerGun->powerUses = 1;
  world.Frames(1);
  EXPECT_EQ(uses->text, "X1");
  inventory->Equip(0);
  world.Frames(1);
  EXPECT_FALSE(magazine->activeSelf());
}

TEST_F(HudTest, CrosshairWidensPerShotAndRecoversWithinASecond) {
  world.Frames(1);
  hud->ExtendCrossHair();
  EXPECT_FLOAT_EQ(hud->CHExtend, 0.2f);
  EXPECT_TRUE(crosshair->GetTrigger("JustShoot"));
  world.Frames(1);
  // Compared with the HUD's present value and not with 0.2, because the frame that hands the value
  // to the animator has already narrowed it a little.
  EXPECT_FLOAT_EQ(crosshair->GetFloat("CHExtend"), hud->CHExtend);
  EXPECT_LT(hud->CHExtend, 0.2f);
  EXPECT_GT(hud->CHExtend, 0.15f);
  world.Seconds(0.1);
  EXPECT_GT(hud->CHExtend, 0.0f) << "still narrowing";
  world.Seconds(0.2);
  // Exact equality: the narrowing ends at zero and does not run below it.
  EXPECT_EQ(hud->CHExtend, 0.0f);
  EXPECT_EQ(crosshair->GetFloat("CHExtend"), 0.0f);
}

TEST_F(HudTest, ABurstOfShotsEndsAtTheWidest) {
  // At 0.2 a shot the burst would add up to 6. One frame later the value is still exactly 1, so
  // that frame's narrowing does not pull it under the cap.
  for (int i = 0; i < 30; ++i) hud->ExtendCrossHair();
  world.Frames(1);
  EXPECT_EQ(hud->CHExtend, 1.0f);
  EXPECT_EQ(crosshair->GetFloat("CHExtend"), 1.0f);
}

TEST_F(HudTest, PausedGameKeepsTheCrosshairWide) {
  hud->ExtendCrossHair();
  Time::SetTimeScale(0.0f);
  world.Seconds(2);
  EXPECT_FLOAT_EQ(hud->CHExtend, 0.2f);
  // The time scale is global, so it is put back for the tests that follow.
  Time::SetTimeScale(1.0f);
}

TEST_F(HudTest, KeyFWidensTheCrosshair) {
  test::DevKeysSwitch devKeys(false);
  input.input.Key("F");
  world.Frames(1);
  EXPECT_FLOAT_EQ(hud->CHExtend, 0.0f) << "a player's F does nothing";
  world.Frames(1);  // the key goes up before it is pressed again
  devKeys.Set(true);
  input.input.Key("F");
  world.Frames(1);
  EXPECT_FLOAT_EQ(hud->CHExtend, 0.2f);
}

}  // namespace
}  // namespace horde
