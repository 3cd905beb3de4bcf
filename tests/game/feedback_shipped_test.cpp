// The shipped scene's effect pools and sound ring: every tag the game asks for is declared and its
// copies carry what their callers use without checking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "feedback/effect_control.h"
#include "feedback/sound_and_vibration_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/asset_database.h"
#include "platform/data/json_scene_source.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/icon_atlas.h"
#include "platform/ui/rect_transform.h"
#include "player/character_control.h"
#include "player/reward_powers.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

// Loads the shipped scene afresh for each test and checks that its effect pools, coin counter and
// sound sources are set up the way the game code relies on. The component types are registered
// once for the suite, before any scene is read; SetUp then resets the assets, loads the scene and
// runs one frame so that the pools exist. The tests reach the live objects through the static
// Instance pointers, which is why they check those for null first.
class ShippedFeedback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    ResetShippedAssets();
    // A fatal failure inside a helper ends only that helper. The macro makes SetUp stop as well,
    // so no frame is run on a scene that failed to load.
    ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
    world.Frames(1);
  }
  TestWorld world;
  JsonSceneSource source{ShippedAssetsDir()};
};

TEST_F(ShippedFeedback, EveryEffectTagTheGameUsesHasAPoolWhoseCopiesCarryWhatTheCallerUses) {
  EffectControl* fx = EffectControl::Instance;
  ASSERT_NE(fx, nullptr);
  const struct {
    const char* tag;
    bool rootParticles;  // placed and played by the impact calls
    bool screenElement;
  } tags[] = {{"Blood Effect", true, false},   {"GoreEffect", false, false},   {"DamageText", false, false},
              {"ConcreteImpact", true, false}, {"MetalImpact", true, false},   {"Money3D", false, false},
              {"Money2D", false, true},        {"UpgradeEffect", false, false}};
  for (const auto& t : tags) {
    // All tags share the checks below, so the trace is what tells which of them failed.
    SCOPED_TRACE(t.tag);
    auto it = fx->poolDirectionary.find(std::string_view(t.tag));
    ASSERT_NE(it, fx->poolDirectionary.end());
    ASSERT_FALSE(it->second.entries.empty());
    for (const auto& e : it->second.entries) {
      ASSERT_TRUE(e.object);
      EXPECT_FALSE(e.object->activeSelf()) << "pooled copies wait hidden";
      if (t.rootParticles) {
        EXPECT_NE(e.rootParticles, nullptr);
      }
      if (t.screenElement) {
        EXPECT_EQ(e.object->layer(), 5);
        auto* rt = e.object->GetComponent<RectTransform>();
        // This has to be fatal, because the next line uses the pointer.
        ASSERT_NE(rt, nullptr);
        EXPECT_NE(rt->canvas(), nullptr) << "flyers are laid out on a canvas";
      }
    }
  }
  for (const auto& e : fx->poolDirectionary.at("DamageText").entries) {
    ASSERT_NE(e.text, nullptr);
    ASSERT_NE(e.animator, nullptr);
    EXPECT_TRUE(e.animator->HasParameter("PlayEffect"));
  }
  ASSERT_TRUE(fx->MoneyUITG);
  EXPECT_NE(fx->MoneyUITG->GetComponent<RectTransform>()->canvas(), nullptr) << "coins fly to a counter on screen";
  EXPECT_TRUE(fx->Storage);
  EXPECT_NE(fx->GetZombieDeadTexture(), nullptr);
  EXPECT_NE(fx->GetZombieBossDeadTexture(), nullptr);
}

// A power or ammunition reward bursts "at the player's character", which in first person is the
// eye: the sparks must rise around the player where they are seen, never fly through the eye and
// fill the view with a few huge flakes.
TEST_F(ShippedFeedback, ARewardsBurstRisesAroundThePlayerInViewWithoutFillingIt) {
  std::vector<RewardPowers*> boosts;
  // Rewards may be inactive when the scene starts, so the search includes hidden objects.
  world.scene().FindObjectsOfType<RewardPowers>(boosts, true);
  ASSERT_FALSE(boosts.empty()) << "the levels hold power and ammunition rewards";
  ASSERT_NE(CharacterControl::Instance, nullptr);
  boosts.front()->ApplyItemToCharacter();
  const Camera* eye = CharacterControl::Instance->MainCamera->GetComponent<Camera>();
  ASSERT_NE(eye, nullptr);
  std::vector<ParticleSystem*> systems;
  // Copies that were not asked for stay hidden, so the active ones are those the reward has just
  // shown.
  for (const auto& e : EffectControl::Instance->poolDirectionary.at("UpgradeEffect").entries)
    if (e.object->activeSelf()) e.object->GetComponentsInChildren<ParticleSystem>(systems);
  ASSERT_FALSE(systems.empty()) << "the burst is shown";
  float largest = 0;  // the widest a spark looks, in radians across
  // The counters add up over frames: a spark that lives for 30 frames counts 30 times.
  int seenInView = 0, frames = 0, sparks = 0;
  for (; frames < 90; ++frames) {
    world.Frames(1);
    const Vec3 from = eye->transform().position();
    for (const ParticleSystem* ps : systems)
      for (int i = 0; i < ps->particleCount(); ++i) {
        const Particle& p = ps->particles()[i];
        ++sparks;
        // Size divided by distance is the angle in radians as long as it is small. A spark of 0.1
        // at a distance of 2 gives 0.05 and passes; at a distance of 1 it gives 0.1 and fails. The
        // lower limit on the distance avoids a division by zero for a spark exactly at the eye.
        largest = std::max(largest, ps->SizeAt(p) / std::max(1e-3f, glm::length(p.position - from)));
        const Vec3 screen = eye->WorldToScreenPoint(p.position);
        // The depth test is needed because a point behind the camera can still project to
        // coordinates inside the screen.
        if (screen.z > 0 && screen.x >= 0 && screen.y >= 0 && screen.x < Camera::ScreenWidth() &&
            screen.y < Camera::ScreenHeight())
          ++seenInView;
      }
  }
  // With no sparks at all, the largest size would stay 0 and pass the next check.
  ASSERT_GT(sparks, 0);
  EXPECT_LT(largest, 0.08f) << "a spark next to the eye covers a large part of the view";
  // More than a twentieth has to be in view: of 1000 counted sparks, at least 51.
  EXPECT_GT(seenInView, sparks / 20) << "the player sees the burst";
}

TEST_F(ShippedFeedback, TheSoundRingAndTheClipsAreInPlace) {
  SoundAndVibrationManager* sound = SoundAndVibrationManager::Instance;
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->soundPoolSize(), static_cast<size_t>(sound->PoolSize));
  EXPECT_TRUE(sound->BloodSound);
  EXPECT_TRUE(sound->ZombieDieSound);
  EXPECT_TRUE(sound->InspectSound);
  // Fatal, unlike the checks above, because the next two lines look inside the source.
  ASSERT_TRUE(sound->WalkingSound);
  EXPECT_TRUE(sound->WalkingSound->loop);
  EXPECT_TRUE(sound->WalkingSound->clip);
  EXPECT_GT(sound->VibrationTimeStep, 0.0f);
}

}  // namespace
}  // namespace horde::test
