// The shipped upgrade screen's layout with the arms' inspection pose, on a 9:16 and a 9:19.5 phone:
// the gun in hand is shown whole between the statistics panel and the line of part rows, the rows
// stand in one line ordered like the parts on the gun, and nothing on the screen overlaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/all_types.h"
#include "economy/part_upgrade.h"
#include "economy/weapon_upgrade_ui.h"
#include "platform/render/camera.h"
#include "platform/storage/settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "player/character_control.h"
#include "shipped_scene_loader.h"
#include "test_world.h"
#include "weapon_kit/weapon_attachment_manager.h"

namespace horde {
namespace {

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

bool Overlap(const UIRect& a, const UIRect& b) {
  return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
}

UIRect RectOf(GameObject* g) {
  RectTransform* r = g ? g->GetComponent<RectTransform>() : nullptr;
  return r ? r->screenRect() : UIRect{};
}

struct InspectionPoseTest : ::testing::Test {
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    uiBefore = UI::ScreenSize();
    camBefore = {Camera::ScreenWidth(), Camera::ScreenHeight()};
    gunBefore = Settings::GetInt("GunLevel");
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

TEST_F(InspectionPoseTest, EveryUpgradableGunShowsBetweenTheStatsAndTheRowsAndNothingOverlaps) {
  const struct { int width, height; } screens[] = {{720, 1280}, {720, 1560}};
  const struct {
    const char* name;
    int gun;
  } guns[] = {{"pistol", 0}, {"smg", 1}, {"assault rifle", 2}, {"battle rifle", 3}};
  for (const auto& sc : screens) {
    UI::SetScreenSize(sc.width, sc.height);
    Camera::SetScreenSize(sc.width, sc.height);
    for (const auto& g : guns) {
      SCOPED_TRACE(testing::Message() << g.name << " on " << sc.width << "x" << sc.height);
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
      ASSERT_EQ(screen.UpgradePartsList.size(), 4u);

      // What the screen shows besides the gun, none of it on another.
      std::vector<std::pair<std::string, UIRect>> boxes = {
          {"stats", RectOf(screen.GunStatsPanel.Get())},
          {"hint", RectOf(world.scene().Find("Upgrade Canvas/Upgrade Screen/Part Rows/Hint"))},
          {"upgrade button", RectOf(screen.UpgradeButton.Get())}};
      float rowsTop = 0.0f;
      for (size_t i = 0; i < 4; ++i) {
        const UIRect r = RectOf(&screen.Row(i)->gameObject());
        boxes.push_back({"row " + std::to_string(i), r});
        rowsTop = std::max(rowsTop, r.yMax());
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.xMax(), static_cast<float>(sc.width));
      }
      for (size_t a = 0; a < boxes.size(); ++a) {
        EXPECT_GT(boxes[a].second.width, 0.0f) << boxes[a].first;
        for (size_t b = a + 1; b < boxes.size(); ++b)
          EXPECT_FALSE(Overlap(boxes[a].second, boxes[b].second)) << boxes[a].first << " and " << boxes[b].first;
      }
      // The parts' mounts, which the rows are about, lie below the panel (the hint line is text that
      // a barrel tip may pass behind).
      const float gunTop = boxes[0].second.y;

      // Every part of the gun shows between the panel and the rows; the rows stand in one line in
      // the order their parts lie on the gun, left to right.
      std::vector<std::pair<float, float>> partAndRowX;
      float meanX = 0.0f;
      for (size_t i = 0; i < 4; ++i) {
        const PartUpgrade* row = screen.Row(i);
        const Camera* cam = row->FPCam.Get();
        const WeaponAttachmentManager* parts = row->Attachment.Get();
        ASSERT_TRUE(cam && parts);
        const Vec3 p = cam->WorldToScreenPoint(PartPosition(*parts, row->PartType));
        SCOPED_TRACE(testing::Message() << "part " << static_cast<int>(row->PartType) << " at " << p.x << ", " << p.y);
        EXPECT_GT(p.z, 0.0f) << "in front of the camera";
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, static_cast<float>(sc.width));
        EXPECT_GT(p.y, rowsTop);
        EXPECT_LT(p.y, gunTop);
        const UIRect r = boxes[3 + i].second;
        EXPECT_NEAR(r.y, boxes[3].second.y, 0.5f) << "one line";
        partAndRowX.push_back({p.x, r.center().x});
        meanX += p.x / 4.0f;
      }
      std::sort(partAndRowX.begin(), partAndRowX.end());
      for (size_t i = 1; i < partAndRowX.size(); ++i) EXPECT_LT(partAndRowX[i - 1].second, partAndRowX[i].second);
      EXPECT_NEAR(meanX, sc.width * 0.5f, sc.width * 0.15f) << "the gun is shown in the middle";
    }
  }
}

}  // namespace
}  // namespace horde
