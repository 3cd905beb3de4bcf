// An evolution bought on the shipped upgrade screen, as a player does it: a pistol with every part
// at its top level, the screen opened, the evolve button held until the next gun is paid. What is
// left in view afterwards is the new gun in hand, whole: every part drawn is one of its own, on the
// hand's layer, next to its body, and no piece of the old gun stays behind, in play or when the
// screen is opened again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_types.h"
#include "economy/evolve_gun.h"
#include "economy/weapon_upgrade_ui.h"
#include "platform/data/json_scene_source.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/settings.h"
#include "player/character_control.h"
#include "screens/game_ui_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde::test {
namespace {

constexpr int kHandLayer = 9;      // what the first-person camera draws
constexpr float kGunReach = 0.6f;  // metres: no part of a gun sits farther than this from its body

bool Under(const GameObject& g, const GameObject& root) {
  for (const GameObject* p = &g; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

class ShippedEvolution : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    ResetShippedAssets();
    Settings::DeleteAll();
    for (const char* part : {"0Muzzle", "0Scope", "0Grip", "0Magazine"}) Settings::SetInt(part, 3);
    Settings::SetFloat("Money", 5000);
    Settings::SetInt("InstructionOn", 1);
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
    world.Frames(2);
  }

  // Every drawn renderer of the hand's layer, and of any gun, belongs to the gun in hand and sits
  // by its body.
  void ExpectOnlyTheGunInHandWhole(const char* when) {
    SCOPED_TRACE(when);
    WeaponBehaviour* equipped = CharacterControl::Instance->GetEquippedWeapon();
    ASSERT_NE(equipped, nullptr);
    const GameObject& gun = equipped->gameObject();
    const GameObject* body = gun.Find("Body");
    ASSERT_NE(body, nullptr);
    const Vec3 at = body->transform().position();
    std::vector<MeshRenderer*> drawn;
    world.scene().FindObjectsOfType(drawn, false);
    int parts = 0;
    for (MeshRenderer* r : drawn) {
      const GameObject& g = r->gameObject();
      const bool inHand = Under(g, gun);
      if (g.layer() != kHandLayer && !inHand) continue;
      SCOPED_TRACE(g.Path());
      EXPECT_TRUE(inHand) << "drawn in the hand's view but not part of the gun in hand";
      EXPECT_EQ(g.layer(), kHandLayer) << "a part drawn by the world camera floats apart from the gun";
      EXPECT_LT(math::Distance(g.transform().position(), at), kGunReach) << "detached from the gun";
      EXPECT_NEAR(g.transform().lossyScale().x, body->transform().lossyScale().x, 1e-3f) << "out of scale";
      ++parts;
    }
    EXPECT_GE(parts, 5) << "the body and its four parts are drawn";
  }

  JsonSceneSource source{ShippedAssetsDir()};
  TestWorld world;
};

TEST_F(ShippedEvolution, AfterAnEvolutionOnlyTheNewGunIsInHandWithEveryPartOnIt) {
  ASSERT_NE(GameUIControl::Instance, nullptr);
  ASSERT_NE(WeaponUpgradeUI::Instance, nullptr);
  WeaponUpgradeUI& screen = *WeaponUpgradeUI::Instance;
  GameUIControl::Instance->ToggleUpgradeWeapon();  // the upgrade button
  world.Seconds(1.5);
  ASSERT_TRUE(screen.IsUpgradingOn);
  EvolveGun* evolve = screen.GetEvolveGun();
  ASSERT_NE(evolve, nullptr);
  ASSERT_TRUE(evolve->gameObject().activeInHierarchy()) << "a fully upgraded pistol is offered its evolution";

  evolve->PressedFirst();
  ASSERT_TRUE(world.FramesUntil(
      [&] {
        evolve->Pressed();  // held: once a frame
        return CharacterControl::Instance->GetCurrentGunIndex() == 1;
      },
      3000));
  evolve->Released();
  world.Seconds(2.0);  // the pistol is put away and the next gun drawn
  EXPECT_FALSE(screen.IsUpgradingOn) << "the evolution closes the screen";
  ExpectOnlyTheGunInHandWhole("in play after the evolution");

  CharacterControl::Instance->UpgradingWeapon();  // the upgrade button again: the new gun is raised
  world.Seconds(1.5);
  EXPECT_TRUE(screen.IsUpgradingOn);
  ExpectOnlyTheGunInHandWhole("on the upgrade screen after the evolution");
}

}  // namespace
}  // namespace horde::test
