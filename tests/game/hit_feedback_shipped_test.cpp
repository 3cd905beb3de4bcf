// What the player reads off a busy fight in the shipped levels: hits on one zombie add up in one
// number that stays clear of the HUD's top band, a boss's bar names it and follows its health,
// and every enemy surface carries a rim so its outline shows against a dark sky.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "combat/boss_control.h"
#include "combat_test_rig.h"
#include "feedback/effect_control.h"
#include "game_flow/level_control.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stored_keys.h"
#include "platform/data/json_scene_source.h"
#include "platform/input/scripted_session.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/storage/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "screens/boss_health_bar.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {
namespace {

// What the top band holds in play: nothing of the fight may be drawn over these.
const char* const kTopBand[] = {"Upgrade Canvas/Money", "Screens/HUD Canvas/HUD/Health Bar/Frame",
                                "Screens/HUD Canvas/HUD/Settings Button"};

class ShippedHitFeedback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterAllTypes(); }
  void SetUp() override {
    ResetShippedAssets();
    Settings::DeleteAll();
  }

  void StartLevel(int index) { StartShippedLevel(world, source, input, index); }
  SingleStageManager& Stage(const std::string& path) { return ShippedStage(world, path); }
  // The lowest pixel row of the top band as the player sees it now.
  float TopBandBottom() {
    float bottom = static_cast<float>(Camera::ScreenHeight());
    for (const char* path : kTopBand) {
      GameObject* g = world.scene().Find(path);
      EXPECT_TRUE(g && g->activeInHierarchy()) << path << " is shown in play";
      if (g) bottom = std::min(bottom, g->GetComponent<RectTransform>()->screenRect().y);
    }
    return bottom;
  }
  std::vector<const EffectControl::Ring::Entry*> ShownNumbers() {
    std::vector<const EffectControl::Ring::Entry*> out;
    for (const auto& e : EffectControl::Instance->poolDirectionary.at("DamageText").entries)
      if (e.object && e.object->activeSelf()) out.push_back(&e);
    return out;
  }
  // Two parts of the enemy that are not its head, so the hits hurt without killing.
  std::vector<HitDetector*> BodyParts(EnemyBehavior& enemy) {
    std::vector<HitDetector*> parts, out;
    enemy.gameObject().GetComponentsInChildren(parts, true);
    for (HitDetector* p : parts)
      if (p->GetPart() != HitDetector::PartPos::Head) out.push_back(p);
    return out;
  }

  JsonSceneSource source{ShippedAssetsDir()};
  TestWorld world;
  ScriptedInputSession input{world.engine()};
};

TEST_F(ShippedHitFeedback, HitsOnOneZombieAddUpInOneNumberThatShowsTheDamageItTook) {
  ASSERT_NO_FATAL_FAILURE(StartLevel(0));
  SingleStageManager& stage = Stage("Level 1/Stage 1");
  ASSERT_GE(stage.EnemyList.size(), 2u);
  EnemyBehavior* a = stage.EnemyList[0]->GetComponent<EnemyBehavior>();
  EnemyBehavior* b = stage.EnemyList[1]->GetComponent<EnemyBehavior>();
  ASSERT_TRUE(a && b);
  const std::vector<HitDetector*> partsA = BodyParts(*a), partsB = BodyParts(*b);
  ASSERT_GE(partsA.size(), 2u);
  ASSERT_GE(partsB.size(), 1u);
  const float hpA = a->HP, hpB = b->HP;
  BulletControl* bullet = AddBullet(world.scene(), 2.0f);  // small: no part comes off

  // A shotgun's pellets: several parts of one zombie in one frame, then more a few frames later,
  // and one pellet on its neighbour.
  for (HitDetector* p : partsA) p->OnCollisionEnter(Touch(bullet->gameObject(), p->transform().position()));
  partsB[0]->OnCollisionEnter(Touch(bullet->gameObject(), partsB[0]->transform().position()));
  world.Frames(10);
  partsA[0]->OnCollisionEnter(Touch(bullet->gameObject(), partsA[0]->transform().position()));
  world.Frames(1);
  ASSERT_FALSE(a->IsDead);

  auto shown = ShownNumbers();
  ASSERT_EQ(shown.size(), 2u) << "one number per zombie, however many pellets hit";
  const auto* numberA = shown[0]->target == a ? shown[0] : shown[1];
  const auto* numberB = shown[0]->target == a ? shown[1] : shown[0];
  ASSERT_EQ(numberA->target, a);
  ASSERT_EQ(numberB->target, b);
  EXPECT_EQ(std::atoi(numberA->text->text.c_str()), static_cast<int>(std::lround(hpA - a->HP)))
      << "the number is all the damage the zombie took";
  EXPECT_EQ(std::atoi(numberB->text->text.c_str()), static_cast<int>(std::lround(hpB - b->HP)));
  for (const auto* n : shown) EXPECT_EQ(n->text->color, EffectControl::Instance->DamageColor(n->critical));

  // Once the hits stop the number floats off; the next hit starts a number of its own, and in
  // the safe palette when the player has asked for it.
  world.Seconds(EffectControl::kMergeSeconds + 0.1);
  EffectControl::Instance->UseSafeColours = true;
  const float before = a->HP;
  partsA[1]->OnCollisionEnter(Touch(bullet->gameObject(), partsA[1]->transform().position()));
  world.Frames(1);
  shown = ShownNumbers();
  const EffectControl::Ring::Entry* fresh = nullptr;
  for (const auto* n : shown)
    if (n->target == a && n != numberA) fresh = n;
  ASSERT_NE(fresh, nullptr) << "a hit after a pause is a new number";
  EXPECT_EQ(std::atoi(fresh->text->text.c_str()), static_cast<int>(std::lround(before - a->HP)));
  EXPECT_EQ(fresh->text->color, fresh->critical ? EffectControl::Instance->SafeCriticalDamageColor
                                                : EffectControl::Instance->SafeDamageColor);
}

TEST_F(ShippedHitFeedback, ANumberNeverRisesIntoTheTopBandAndRisesFreelyBelowIt) {
  ASSERT_NO_FATAL_FAILURE(StartLevel(0));
  world.Frames(30);
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  EffectControl& fx = *EffectControl::Instance;
  const float band = TopBandBottom();
  ASSERT_LT(band, static_cast<float>(Camera::ScreenHeight()));
  const float h = static_cast<float>(Camera::ScreenHeight());
  const float w = static_cast<float>(Camera::ScreenWidth());
  const struct {
    const char* where;
    float screenY;     // where the hit lands
    bool reachesBand;  // whether a free rise would reach into the band
  } cases[] = {{"just under the band", band - 20.0f, true}, {"in the middle", h * 0.45f, false}};
  int target = 0;  // a distinct key per case, so the cases never merge
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const Vec3 hit = cam->ScreenToWorldPoint(Vec3(w * 0.5f, c.screenY, 8.0f));
    fx.SpawnDamageText(25, false, hit, &cases[target++]);
    const EffectControl::Ring::Entry* number = nullptr;
    for (const auto* n : ShownNumbers())
      if (n->target == &cases[target - 1]) number = n;
    ASSERT_NE(number, nullptr);
    float lowest = h, highest = 0.0f;
    for (int frame = 0; frame < 50; ++frame) {
      world.Frames(1);
      const Transform& eye = cam->transform();
      const float halfLine = 0.5f * number->text->characterSize * number->object->transform().localScale().y;
      const Vec3 top = cam->WorldToScreenPoint(number->text->transform().position() + eye.up() * halfLine);
      ASSERT_GT(top.z, 0.0f);
      EXPECT_LE(top.y, band + 0.5f) << "frame " << frame << ": the number is drawn over the top band";
      lowest = std::min(lowest, top.y);
      highest = std::max(highest, top.y);
    }
    if (!c.reachesBand) {
      EXPECT_GT(highest - lowest, 60.0f) << "below the band the number rises as before";
    }
  }
}

TEST_F(ShippedHitFeedback, ABossBarNamesTheBossFromItsEntranceFollowsItsHealthAndGoesWithIt) {
  const struct {
    int level;
    const char* stage;
    const char* name;
  } cases[] = {{4, "Level 5/Stage 4", "HEAVY BRUTE"}, {6, "Level 7/Stage 4", "RUNNER"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShippedAssets();
    ASSERT_NO_FATAL_FAILURE(StartLevel(c.level));
    auto* bar = world.scene().Find("Screens/HUD Canvas/HUD/Boss Health")->GetComponent<BossHealthBar>();
    ASSERT_NE(bar, nullptr);
    GameObject* shown = bar->Bar.Get();
    ASSERT_NE(shown, nullptr);
    world.Frames(2);
    EXPECT_FALSE(shown->activeInHierarchy()) << "no boss has entered yet";

    SingleStageManager& stage = Stage(c.stage);
    auto* boss = world.scene().Find(std::string("Levels/") + c.stage + "/Boss")->GetComponent<BossControl>();
    ASSERT_NE(boss, nullptr);
    stage.SetActiveStage();
    world.Frames(1);
    stage.StartStage();
    world.Frames(2);
    ASSERT_TRUE(shown->activeInHierarchy()) << "the bar comes with the boss's roar";
    EXPECT_EQ(bar->Name->text, c.name);
    EXPECT_FLOAT_EQ(bar->Fill->fillAmount, 1.0f);
    const UIRect rect = shown->GetComponent<RectTransform>()->screenRect();
    EXPECT_LE(rect.yMax(), TopBandBottom()) << "under the top band";
    EXPECT_GT(rect.y, Camera::ScreenHeight() * 0.6f) << "and still near the top, off the fight";
    // The bar's own frame is part of the band the damage numbers keep below.
    const auto& below = EffectControl::Instance->NumbersStayBelow;
    EXPECT_NE(std::find_if(below.begin(), below.end(),
                           [&](const Handle<GameObject>& h) { return h.Get() && h->parent() == shown; }),
              below.end());

    boss->GetHit(boss->MaxHP * 0.3f);
    world.Frames(1);
    EXPECT_NEAR(bar->Fill->fillAmount, 0.7f, 1e-3f) << "the fill follows the boss's health";
    boss->GetHit(boss->MaxHP);
    ASSERT_TRUE(boss->IsDead);
    world.Frames(1);
    EXPECT_FALSE(shown->activeInHierarchy()) << "gone with the boss";
  }
}

TEST_F(ShippedHitFeedback, EveryLitSurfaceOfEveryEnemyHasARimAndTheDeadHaveNone) {
  ASSERT_NO_FATAL_FAILURE(LoadShippedScene(world, source));
  world.Frames(1);
  std::vector<EnemyBehavior*> enemies;
  world.scene().FindObjectsOfType(enemies, true);
  ASSERT_GT(enemies.size(), 20u);
  int kinds[2] = {0, 0};  // zombies, bosses
  for (EnemyBehavior* enemy : enemies) {
    ++kinds[dynamic_cast<BossControl*>(enemy) ? 1 : 0];
    std::vector<MeshRenderer*> renderers;
    enemy->gameObject().GetComponentsInChildren(renderers, true);
    ASSERT_FALSE(renderers.empty());
    for (MeshRenderer* r : renderers)
      for (size_t slot = 0; slot < r->materials.size(); ++slot) {
        const Material* m = r->material(slot);
        ASSERT_NE(m, nullptr);
        if (m->unlit) continue;  // eyes glow on their own
        EXPECT_TRUE(m->hasRim()) << r->gameObject().Path() << " slot " << slot << " (" << m->id << ")";
      }
  }
  EXPECT_GT(kinds[0], 0);
  EXPECT_GE(kinds[1], 2) << "both bosses were looked at";
  // A corpse loses its outline with its colour, so the living stand out from the fallen.
  EXPECT_FALSE(EffectControl::Instance->GetZombieDeadTexture()->hasRim());
  EXPECT_FALSE(EffectControl::Instance->GetZombieBossDeadTexture()->hasRim());
}

}  // namespace
}  // namespace horde::test
