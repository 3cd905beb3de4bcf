// The upgrade screen's gun picture in the shipped scene: the equipped gun's body, and a badge for
// every part bought on it, appearing the moment the part is fitted and following a new gun.
#include <gtest/gtest.h>

#include <string>

#include "app/all_types.h"
#include "economy/part_upgrade.h"
#include "economy/weapon_upgrade_ui.h"
#include "platform/data/json_scene_source.h"
#include "platform/storage/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "player/character_control.h"
#include "screens/game_ui_control.h"
#include "screens/player_options.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/image_weapon.h"
#include "weapon_kit/weapon_attachment_manager.h"
#include "weapon_kit/weapon_behaviour.h"

namespace horde::test {
namespace {

constexpr const char* kPicture = "Upgrade Canvas/Upgrade Screen/Upgrade BG/Your Gun/Picture";

class ShippedGunPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    ResetShippedAssets();
    Settings::DeleteAll();  // a fresh install: the pistol with stock parts
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
    world.Frames(2);
    ASSERT_NE(CharacterControl::Instance, nullptr);
    picture = world.scene().Find(kPicture);
    ASSERT_NE(picture, nullptr) << kPicture;
    ASSERT_NE(picture->GetComponent<ImageWeapon>(), nullptr);
  }
  Image& PictureImage(const std::string& name) {
    GameObject* g = picture->Find(name);
    EXPECT_NE(g, nullptr) << name;
    return *g->GetComponent<Image>();
  }
  std::string Shown(const std::string& name) {
    Image& image = PictureImage(name);
    if (!image.enabled()) return "(hidden)";
    return image.sprite ? image.sprite->id : "(no sprite)";
  }
  WeaponAttachmentManager& Parts() {
    WeaponBehaviour* gun = CharacterControl::Instance->GetEquippedWeapon();
    EXPECT_NE(gun, nullptr);
    return *static_cast<WeaponAttachmentManager*>(gun->GetAttachmentManager());
  }

  TestWorld world;
  JsonSceneSource source{ShippedAssetsDir()};
  GameObject* picture = nullptr;
};

TEST_F(ShippedGunPicture, ShowsTheGunAndABadgeForEachPartBought) {
  GameUIControl::Instance->ToggleUpgradeWeapon();  // the card is part of the upgrade screen
  world.Seconds(1.0);
  EXPECT_EQ(Shown("Body"), "icon_gun_pistol");
  const struct {
    const char* image;
    void (WeaponAttachmentManager::*upgrade)();
    const char* icon;
  } parts[] = {{"Muzzle", &WeaponAttachmentManager::UpgradeMuzzle, "icon_muzzle"},
               {"Scope Default", &WeaponAttachmentManager::UpgradeScope, "icon_scope"},
               {"Grip", &WeaponAttachmentManager::UpgradeGrip, "icon_grip"},
               {"Magazine", &WeaponAttachmentManager::UpgradeMagazine, "icon_magazine"}};
  for (const auto& p : parts) EXPECT_EQ(Shown(p.image), "(hidden)") << p.image << ": stock parts carry no badge";
  for (const auto& p : parts) {
    SCOPED_TRACE(p.image);
    (Parts().*p.upgrade)();
    world.Frames(1);
    EXPECT_EQ(Shown(p.image), p.icon) << "the bought part shows at once";
  }
  // The scope badge is the default scope's; the second scope image and the laser never show.
  EXPECT_EQ(Shown("Scope"), "(hidden)");
  EXPECT_EQ(Shown("Laser"), "(hidden)");
}

TEST_F(ShippedGunPicture, ShowsOnlyWhileTheUpgradeScreenIsOpen) {
  ASSERT_NE(GameUIControl::Instance, nullptr);
  world.Frames(2);
  EXPECT_FALSE(picture->activeInHierarchy()) << "the start screen's TAP TO START must not be covered by the card";
  GameUIControl::Instance->ToggleUpgradeWeapon();
  world.Seconds(1.0);
  EXPECT_TRUE(picture->activeInHierarchy());
  GameUIControl::Instance->ToggleUpgradeWeapon();
  world.Seconds(1.0);
  EXPECT_FALSE(picture->activeInHierarchy());
}

bool Overlap(const UIRect& a, const UIRect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// The card is background: nothing the player reads or presses on the open screen may lie over it,
// nor it over them, with the controls on either hand.
TEST_F(ShippedGunPicture, LiesClearOfThePartRowsAndTheButtonsOnEitherHand) {
  ASSERT_NE(PlayerOptions::Instance, nullptr);
  GameUIControl::Instance->ToggleUpgradeWeapon();
  world.Seconds(1.0);
  ASSERT_TRUE(WeaponUpgradeUI::Instance->IsUpgradingOn);
  const char* others[] = {"Upgrade Canvas/Upgrade Screen/Upgrade Button",
                          "Upgrade Canvas/Upgrade Screen/Part Rows/Hint", "Upgrade Canvas/Upgrade Screen/Gun Stats"};
  for (bool leftHanded : {false, true}) {
    SCOPED_TRACE(leftHanded ? "left hand" : "right hand");
    if (leftHanded) PlayerOptions::Instance->ToggleLeftHanded();
    world.Frames(1);
    const UIRect card = world.scene()
                            .Find("Upgrade Canvas/Upgrade Screen/Upgrade BG/Your Gun")
                            ->GetComponent<RectTransform>()
                            ->screenRect();
    for (const char* path : others) {
      GameObject* other = world.scene().Find(path);
      ASSERT_NE(other, nullptr) << path;
      EXPECT_FALSE(Overlap(card, other->GetComponent<RectTransform>()->screenRect())) << path;
    }
    int rows = 0;
    for (size_t i = 0;; ++i) {
      PartUpgrade* row = WeaponUpgradeUI::Instance->Row(i);
      if (!row) break;
      ++rows;
      EXPECT_FALSE(Overlap(card, row->GetComponent<RectTransform>()->screenRect())) << "part row " << i;
    }
    EXPECT_EQ(rows, 4);
  }
}

TEST_F(ShippedGunPicture, FollowsTheNextGunAfterAnEvolution) {
  ASSERT_NE(WeaponUpgradeUI::Instance, nullptr);
  ASSERT_NE(GameUIControl::Instance, nullptr);
  GameUIControl::Instance->ToggleUpgradeWeapon();  // the upgrade button: the gun is raised
  world.Seconds(1.5);
  WeaponUpgradeUI::Instance->EvolveWeapon();  // as the evolve button's last payment does
  ASSERT_TRUE(world.FramesUntil([] { return CharacterControl::Instance->GetCurrentGunIndex() == 1; }, 10));
  world.Seconds(2.0);                               // the old gun is holstered and the new one drawn
  if (!WeaponUpgradeUI::Instance->IsUpgradingOn) {  // the player opens the screen again to see it
    GameUIControl::Instance->ToggleUpgradeWeapon();
    world.Seconds(1.0);
  }
  EXPECT_EQ(Shown("Body"), "icon_gun_smg");
  EXPECT_EQ(Shown("Muzzle"), "(hidden)") << "the new gun starts with stock parts";
}

}  // namespace
}  // namespace horde::test
