#pragma once
// A stage on a baked navigation mesh with the shipped enemy templates in it: the player's character
// stands at the origin facing +z, the stage's enemy target point is 1.5 ahead of it, and the enemies
// are placed further ahead facing the player. Coins come from a one-tag effect pool so a test can
// count them; the dead materials are test materials so a test can see which one was applied; sounds
// go to the null audio output, which records every play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/all_types.h"
#include "combat/enemy_behavior.h"
#include "combat/hit_detector.h"
#include "feedback/effect_control.h"
#include "feedback/sound_and_vibration_manager.h"
#include "game_flow/single_stage_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/asset_database.h"
#include "platform/data/data_catalog.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/path_agent.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/storage/settings.h"
#include "player/character_control.h"
#include "test_world.h"

namespace horde::test {

inline std::string EnemyAssetsDir() {
  const char* dir = std::getenv("HORDE_ASSETS");
  return dir ? dir : "assets";
}

struct EnemyPlacement {
  std::string templateId;  // an id of assets/templates/enemies/
  Vec3 position;
};

class EnemyStageTest : public ::testing::Test {
 protected:
  // As in the shipped stages: close enough that a zombie at the point has the player within reach.
  static constexpr Vec3 kTargetPoint{0, 0, 1.5f};

  static void SetUpTestSuite() { RegisterAllTypes(); }

  void SetUp() override {
    DataErrors errors;
    ASSERT_TRUE(catalog.LoadLibrary("templates/enemies/enemies.assets.json", errors)) << JoinErrors(errors);
    coinTemplate.id = "test_coin";
    coinTemplate.prototype = std::make_unique<GameObject>("Coin");
    std::string error;
    ASSERT_TRUE(audio.Install(world.engine(), error)) << error;
    Settings::DeleteAll();  // a fresh install: sound on
    soundTemplate.prototype = std::make_unique<GameObject>("Pooled Sound");
    soundTemplate.prototype->AddComponent<AudioSource>();
    dieClip.id = "test_die";
    dieClip.samples.assign(4410, 0.25f);
    deadMaterial.id = "test_dead";
    bossDeadMaterial.id = "test_boss_dead";
  }

  const GameObject& Prototype(const std::string& id) {
    const Template* t = db.Find<Template>(id);
    EXPECT_NE(t, nullptr) << id;
    return *t->prototype;
  }

  // Builds the stage with its enemies, starts the scene, bakes the mesh and lets the stage gather
  // its enemies (which hides them), as a level does at its start.
  struct Box {
    Vec3 center, size;
  };
  // Walls are obstacles cut out of the walkable ground.
  void Build(const std::vector<EnemyPlacement>& placements, const std::vector<Box>& walls = {}) {
    std::vector<const GameObject*> prototypes;
    for (const auto& p : placements) prototypes.push_back(&Prototype(p.templateId));
    world.Start([&](Scene& s) {
      auto* ground = s.CreateObject("Ground")->AddComponent<NavSurface>();
      ground->center = Vec3(0, -0.5f, 10);
      ground->size = Vec3(40, 1, 40);
      for (size_t i = 0; i < walls.size(); ++i) {
        auto* wall = s.CreateObject("Wall " + std::to_string(i))->AddComponent<NavSurface>();
        wall->walkable = false;
        wall->center = walls[i].center;
        wall->size = walls[i].size;
      }
      character = s.CreateObject("Character");
      player = s.CreateObject("Character Control")->AddComponent<CharacterControl>();
      player->CharacterMain = Handle<GameObject>(character);

      GameObject* fx = s.CreateObject("Effects");
      effects = fx->AddComponent<EffectControl>();
      effects->pools.push_back({});
      effects->pools.back().tag = "Money3D";
      effects->pools.back().Prefab = AssetRef<Template>(&coinTemplate);
      effects->pools.back().Size = 64;
      effects->Zombie_Normal_Dead_Texture = AssetRef<Material>(&deadMaterial);
      effects->Zombie_Boss_DeadTexture = AssetRef<Material>(&bossDeadMaterial);

      sound = s.CreateObject("Sound")->AddComponent<SoundAndVibrationManager>();
      sound->AudioPrefab = AssetRef<Template>(&soundTemplate);
      sound->ZombieDieSound = AssetRef<AudioClip>(&dieClip);

      GameObject* stageObject = s.CreateObject("Stage");
      stage = stageObject->AddComponent<SingleStageManager>();
      GameObject* target = s.CreateObject("MoveTG", stageObject);
      target->transform().SetLocalPosition(kTargetPoint);
      stage->MoveTG = Handle<GameObject>(target);
      for (size_t i = 0; i < placements.size(); ++i) {
        const Vec3& at = placements[i].position;
        const Quat facing = math::LookRotation(Vec3(kTargetPoint.x - at.x, 0, kTargetPoint.z - at.z));
        GameObject* e = s.Instantiate(*prototypes[i], at, facing, stageObject);
        e->name = "Enemy " + std::to_string(i);
        enemies.push_back(e->GetComponent<EnemyBehavior>());
      }
    });
    ASSERT_TRUE(Navigation::Scan());
    world.Frames(1);  // first-active hooks: the effect pools are built
    // Regeneration would blur the blows the tests count; CharacterGotHit still lands.
    player->SetEnabled(false);
    stage->SetUp();
  }

  // The stage shows and wires its enemies (SetUp), then starts them (SetActive).
  void Prepare() { stage->SetActiveStage(); }
  void Begin() { stage->StartStage(); }

  EnemyBehavior& enemy(size_t i = 0) { return *enemies.at(i); }
  PathAgent& agent(size_t i = 0) { return *enemy(i).AI; }
  Animator& anim(size_t i = 0) { return *enemy(i).Anim; }
  Vec3 position(size_t i = 0) { return enemy(i).transform().position(); }
  // The enemy's body part of that name (the ragdoll body that carries its detector).
  HitDetector* Part(const std::string& name, size_t i = 0) {
    std::vector<HitDetector*> parts;
    enemy(i).gameObject().GetComponentsInChildren(parts, true);
    for (HitDetector* p : parts)
      if (HitDetector::PartName(p->GetPart()) == name) return p;
    return nullptr;
  }
  std::vector<Rigidbody*> Bodies(size_t i = 0) {
    std::vector<Rigidbody*> bodies;
    enemy(i).gameObject().GetComponentsInChildren(bodies, true);
    return bodies;
  }
  // Advances frame by frame and answers the game times at which the player's health fell.
  std::vector<double> BlowTimes(double seconds, float* totalLoss = nullptr) {
    std::vector<double> times;
    float last = player->HP;
    const double end = Time::time() + seconds;
    float loss = 0;
    while (Time::time() < end) {
      world.Frames(1);
      if (player->HP < last - 1e-6f) {
        times.push_back(Time::time());
        loss += last - player->HP;
      }
      last = player->HP;
    }
    if (totalLoss) *totalLoss = loss;
    return times;
  }

  // The sounds played since the scene started.
  const std::vector<PlayRecord>& plays() { return audio.nullOutput()->plays(); }

  TestWorld world;
  AudioEngine audio{std::make_unique<NullAudioOutput>(), 32};
  AssetDatabase db;
  DataCatalog catalog{EnemyAssetsDir(), db};
  Template coinTemplate;
  Template soundTemplate;
  AudioClip dieClip;
  Material deadMaterial;
  Material bossDeadMaterial;
  GameObject* character = nullptr;
  CharacterControl* player = nullptr;
  EffectControl* effects = nullptr;
  SoundAndVibrationManager* sound = nullptr;
  SingleStageManager* stage = nullptr;
  std::vector<EnemyBehavior*> enemies;
};

}  // namespace horde::test
