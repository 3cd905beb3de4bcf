// A level's own look while it is shown, and the shared look back once it is hidden, whichever
// order two levels are swapped in.
#include "platform/render/level_lighting.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/light.h"
#include "test_world.h"

namespace horde {
namespace {

// Three different colours, so a comparison tells which look is in force.
const Color kDusk{1.0f, 0.8f, 0.6f, 1};
const Color kNight{0.5f, 0.6f, 1.0f, 1};
const Color kNoon{1.0f, 1.0f, 0.95f, 1};

// Building is left to each test instead of SetUp, because one test needs a scene without the
// shared look and another builds a new scene for each case. The pointers refer to the scene built
// last.
struct LevelLightingTest : ::testing::Test {
  test::TestWorld world;
  Light* light = nullptr;
  RenderSettings* settings = nullptr;
  GameObject* night = nullptr;
  GameObject* noon = nullptr;

  // The shared look sits on "World"; two hidden levels carry their own.
  void Build(bool withSharedLook = true) {
    world.Start([&](Scene& s) {
      if (withSharedLook) {
        GameObject* w = s.CreateObject("World");
        light = w->AddComponent<Light>();
        light->color = kDusk;
        light->intensity = 1.1f;
        settings = w->AddComponent<RenderSettings>();
        settings->fogColor = kDusk;
        settings->fogEnd = 70;
      }
      night = s.CreateObject("Night Level");
      auto* n = night->AddComponent<LevelLighting>();
      n->lightColor = n->fogColor = n->skyTopColor = kNight;
      n->lightIntensity = 0.4f;
      n->fog = false;
      n->fogEnd = 30;
      // Both levels are hidden while the scene is still being built, so the shared look is the one
      // in force when a test begins.
      night->SetActive(false);
      noon = s.CreateObject("Noon Level");
      auto* d = noon->AddComponent<LevelLighting>();
      // Noon leaves fog at its default, which the swap test expects to be on; that shows night's
      // switched-off fog does not linger.
      d->lightColor = d->fogColor = kNoon;
      d->lightIntensity = 1.5f;
      d->fogEnd = 120;
      noon->SetActive(false);
    });
  }
  // Needs Build with the shared look, since light and settings are null otherwise. The fog flag is
  // not set in Build, so the expected value is the default.
  void ExpectShared() const {
    EXPECT_EQ(light->color, kDusk);
    EXPECT_FLOAT_EQ(light->intensity, 1.1f);
    EXPECT_EQ(settings->fogColor, kDusk);
    EXPECT_TRUE(settings->fog);
    EXPECT_FLOAT_EQ(settings->fogEnd, 70);
  }
  void ExpectNight() const {
    EXPECT_EQ(light->color, kNight);
    EXPECT_FLOAT_EQ(light->intensity, 0.4f);
    EXPECT_EQ(settings->fogColor, kNight);
    EXPECT_EQ(settings->skyTopColor, kNight);
    EXPECT_FALSE(settings->fog);
    EXPECT_FLOAT_EQ(settings->fogEnd, 30);
  }
};

TEST_F(LevelLightingTest, ShowingALevelAppliesItsLookAndHidingItRestoresTheSharedOne) {
  Build();
  ExpectShared();
  night->SetActive(true);
  ExpectNight();
  night->SetActive(false);
  ExpectShared();
  // A second showing applies again (nothing is remembered from the first).
  night->SetActive(true);
  ExpectNight();
  // Disabling the component alone, with the level still shown, must give the shared look back just
  // as hiding the level does.
  night->GetComponent<LevelLighting>()->SetEnabled(false);
  ExpectShared();
}

// In the overlapping order, hiding night must not put the shared look over noon's, and hiding noon
// must not bring night's back. So a level may not simply save whatever look it finds when shown
// and restore that.
TEST_F(LevelLightingTest, SwappingLevelsInEitherOrderEndsOnTheSharedLook) {
  struct Case {
    const char* name;
    bool showNextBeforeHiding;
  } cases[] = {{"hide, then show", false}, {"show, then hide", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    night->SetActive(true);
    if (c.showNextBeforeHiding) {
      noon->SetActive(true);
      night->SetActive(false);
    } else {
      night->SetActive(false);
      noon->SetActive(true);
    }
    EXPECT_EQ(light->color, kNoon);
    // Fog ends at 70 in the shared look, 30 at night and 120 at noon, so this number alone tells
    // the three apart.
    EXPECT_FLOAT_EQ(settings->fogEnd, 120);
    EXPECT_TRUE(settings->fog);
    noon->SetActive(false);
    ExpectShared();
  }
}

TEST_F(LevelLightingTest, ALevelInASceneWithoutALightWarnsAndChangesNothing) {
  // Capture has to be running before the level is shown, as that is when the warning is logged.
  Log::StartCapture();
  Build(/*withSharedLook=*/false);
  night->SetActive(true);
  EXPECT_EQ(Log::CapturedCount("LevelLighting on 'Night Level': the scene has no Light or RenderSettings to set"), 1);
  // Nothing was applied, so hiding the level next has nothing to undo and must cope with the
  // absent light and settings.
  EXPECT_FALSE(night->GetComponent<LevelLighting>()->applied());
  night->SetActive(false);
  Log::StopCapture();
}

}  // namespace
}  // namespace horde
