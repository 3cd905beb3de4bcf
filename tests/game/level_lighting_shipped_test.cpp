// The shipped levels' lighting: the night level brings its own look when it is the level played,
// every other level plays under the scene's shared look, whatever level is chosen at launch.
#include <gtest/gtest.h>

#include "app/all_types.h"
#include "platform/render/level_lighting.h"
#include "platform/render/light.h"
#include "platform/render/render_world.h"
#include "platform/storage/settings.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde {
namespace {

TEST(LevelLightingShippedTest, OnlyTheNightLevelChangesTheSharedLook) {
  RegisterAllTypes();
  constexpr int kNightLevel = 6;  // "Level 7", the gas station at night
  Color sharedLight{}, sharedFog{};
  for (int level : {0, kNightLevel, 3}) {
    SCOPED_TRACE(level);
    test::TestWorld world;
    const int before = Settings::GetInt("ActiveLevel");
    Settings::SetInt("ActiveLevel", level);
    test::ResetShippedAssets();
    JsonSceneSource source{test::ShippedAssetsDir()};
    ASSERT_NO_FATAL_FAILURE(test::LoadShippedScene(world, source));
    world.Frames(2);
    Settings::SetInt("ActiveLevel", before);
    const RenderWorld& rw = RenderWorld::Of(world.scene());
    ASSERT_FALSE(rw.lights().empty());
    ASSERT_FALSE(rw.settings().empty());
    const Light& light = *rw.lights().front();
    const RenderSettings& look = *rw.settings().front();
    GameObject* night = world.scene().Find("Levels/Level 7");
    ASSERT_NE(night, nullptr);
    const LevelLighting* own = night->GetComponent<LevelLighting>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(night->activeSelf(), level == kNightLevel);
    if (level == kNightLevel) {
      EXPECT_EQ(light.color, own->lightColor);
      EXPECT_FLOAT_EQ(light.intensity, own->lightIntensity);
      EXPECT_EQ(look.skyTopColor, own->skyTopColor);
      EXPECT_NE(light.color, sharedLight);
    } else if (level == 0) {
      sharedLight = light.color;
      sharedFog = look.fogColor;
      EXPECT_NE(light.color, own->lightColor);
    } else {
      EXPECT_EQ(light.color, sharedLight);
      EXPECT_EQ(look.fogColor, sharedFog);
    }
  }
}

}  // namespace
}  // namespace horde
