// The arms' upgrade inspection pose in the shipped scene: with the upgrade screen open, every part
// of the gun in hand must come out on the portrait screen inside the area the part rows use, so
// each row floats over its part instead of being pushed to the area's edge.
#include <gtest/gtest.h>

#include "app/all_types.h"
#include "economy/part_upgrade.h"
#include "economy/weapon_upgrade_ui.h"
#include "platform/render/camera.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"
#include "player/character_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/weapon_attachment_manager.h"

namespace horde {
namespace {

constexpr int kWidth = 720, kHeight = 1280;  // the default portrait screen

Vec3 PartPosition(const WeaponAttachmentManager& m, PartT part) {
  switch (part) {
    case PartT::Muzzle:
      return m.GetMuzzlePos();
    case PartT::Scope:
      return m.GetScopePos();
    case PartT::Grip:
      return m.GetGripPos();
    case PartT::Magazine:
      return m.GetMagazinePos();
  }
  return Vec3(0.0f);
}

struct InspectionPoseTest : ::testing::Test {
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    uiBefore = UI::ScreenSize();
    camBefore = {Camera::ScreenWidth(), Camera::ScreenHeight()};
    gunBefore = Settings::GetInt("GunLevel");
    UI::SetScreenSize(kWidth, kHeight);
    Camera::SetScreenSize(kWidth, kHeight);
  }
  void TearDown() override {
    Settings::SetInt("GunLevel", gunBefore);
    UI::SetScreenSize(static_cast<int>(uiBefore.x), static_cast<int>(uiBefore.y));
    Camera::SetScreenSize(camBefore.x, camBefore.y);
  }
  Vec2 uiBefore{0.0f};
  glm::ivec2 camBefore{0};
  int gunBefore = 0;
};

TEST_F(InspectionPoseTest, EveryUpgradableGunShowsAllFourPartsInTheRowArea) {
  const struct {
    const char* name;
    int gun;
  } guns[] = {{"pistol", 0}, {"smg", 1}, {"assault rifle", 2}, {"battle rifle", 3}};
  for (const auto& g : guns) {
    SCOPED_TRACE(g.name);
    test::TestWorld world;
    Settings::SetInt("GunLevel", g.gun);  // the gun in hand at launch
    test::ResetShippedAssets();
    JsonSceneSource source{test::ShippedAssetsDir()};
    ASSERT_NO_FATAL_FAILURE(test::LoadShippedScene(world, source));
    world.Frames(10);
    ASSERT_NE(CharacterControl::Instance, nullptr);
    ASSERT_NE(WeaponUpgradeUI::Instance, nullptr);
    CharacterControl::Instance->UpgradingWeapon();  // what the upgrade button does
    ASSERT_TRUE(world.FramesUntil([] { return WeaponUpgradeUI::Instance->IsUpgradingOn; }, 300));
    world.Seconds(1.0);  // the pose holds once raised
    const WeaponUpgradeUI& screen = *WeaponUpgradeUI::Instance;
    const float x0 = screen.RowAreaMin.x * kWidth, x1 = screen.RowAreaMax.x * kWidth;
    const float y0 = screen.RowAreaMin.y * kHeight, y1 = screen.RowAreaMax.y * kHeight;
    ASSERT_EQ(screen.UpgradePartsList.size(), 4u);
    float meanX = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
      const PartUpgrade* row = screen.Row(i);
      ASSERT_NE(row, nullptr);
      const Camera* cam = row->FPCam.Get();
      const WeaponAttachmentManager* parts = row->Attachment.Get();
      ASSERT_TRUE(cam && parts);
      const Vec3 p = cam->WorldToScreenPoint(PartPosition(*parts, row->PartType));
      SCOPED_TRACE(testing::Message() << "part " << static_cast<int>(row->PartType) << " at " << p.x << ", " << p.y);
      EXPECT_GT(p.z, 0.0f) << "in front of the camera";
      EXPECT_GE(p.x, x0);
      EXPECT_LE(p.x, x1);
      EXPECT_GE(p.y, y0);
      EXPECT_LE(p.y, y1);
      meanX += p.x / 4.0f;
    }
    EXPECT_NEAR(meanX, kWidth * 0.5f, kWidth * 0.15f) << "the gun is shown in the middle";
  }
}

}  // namespace
}  // namespace horde
