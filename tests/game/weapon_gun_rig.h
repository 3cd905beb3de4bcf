#pragma once
// Real guns built in code for the gun, attachment and inventory tests: a gun object with its own
// animator (the gun controller's states and parameters), a Weapon, an attachment manager and four
// levels of each part with the shipped bonuses; a projectile template (rigid body + BulletControl);
// the player character with its world camera, which the gun finds through the kit's registry; the
// player controller whose bonuses the stats read; and the save store.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "combat/bullet_control.h"
#include "game_flow/save_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/asset_database.h"
#include "platform/core/scene.h"
#include "platform/input/scripted_session.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "player/character_control.h"
#include "player/reward_item_behavior.h"
#include "test_world.h"
#include "weapon_kit/character.h"
#include "weapon_kit/grip.h"
#include "weapon_kit/magazine.h"
#include "weapon_kit/muzzle.h"
#include "weapon_kit/scope.h"
#include "weapon_kit/weapon.h"
#include "weapon_kit/weapon_attachment_manager.h"

namespace horde::test {

// A reward item standing in for the power-up gun's: each use counts down NumberOfUse.
class TestRewardGun : public RewardItemBehavior {
  HORDE_COMPONENT(TestRewardGun, RewardItemBehavior)
 public:
  int usedCalls = 0;
  void ApplyItemToCharacter() override {}
  void UsedItem() override {
    ++usedCalls;
    --NumberOfUse;
  }
  void FinishedUsedItem() override {}
};
inline HORDE_DEFINE_COMPONENT(TestRewardGun) inline void TestRewardGun::Describe(TypeBuilder<TestRewardGun>&) {}

// The gun controller: the shot and reload states on layer 0, "Reloading" and "Slide Back", and the
// four part triggers.
inline std::unique_ptr<AnimatorController> MakeGunController(const std::string& id) {
  auto c = std::make_unique<AnimatorController>();
  c->id = id;
  auto add = [&](const char* name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    c->parameters.push_back(p);
  };
  add("Reloading", AnimatorParameterType::Bool);
  add("Slide Back", AnimatorParameterType::Bool);
  for (const char* t : {"ReplaceMuzzle", "ReplaceScope", "ReplaceGrip", "ReplaceMagazine"})
    add(t, AnimatorParameterType::Trigger);
  AnimatorLayer base;
  base.name = "Base Layer";
  for (const char* s : {"Idle", "Fire", "Reload", "Reload Empty", "Reload Open"}) {
    AnimatorState state;
    state.name = s;
    state.length = 1.0f;
    state.loop = true;
    base.states.push_back(state);
  }
  c->layers.push_back(base);
  std::string error;
  EXPECT_TRUE(c->Prepare(error)) << error;
  return c;
}

// The shipped bonus of each part by level.
constexpr std::array<float, 4> kMuzzleBonus = {0, 0.2f, 0.4f, 0.6f};
constexpr std::array<float, 4> kGripBonus = {0, 0.1f, 0.2f, 0.3f};
constexpr std::array<float, 4> kScopeBonus = {0, 0.25f, 0.5f, 1.0f};
constexpr std::array<float, 4> kMagazineBonus = {0, 0.25f, 0.5f, 1.0f};

struct BuiltGun {
  GameObject* object = nullptr;
  Weapon* weapon = nullptr;
  WeaponAttachmentManager* manager = nullptr;
  Animator* animator = nullptr;
  std::array<Muzzle*, 4> muzzles{};
  std::array<Scope*, 4> scopes{};
  std::array<Grip*, 4> grips{};
  std::array<Magazine*, 4> magazines{};
};

struct GunRig {
  std::unique_ptr<AnimatorController> gunController = MakeGunController("test_gun");
  std::unique_ptr<Template> projectile;
  Character* character = nullptr;
  GameObject* camera = nullptr;
  CharacterControl* player = nullptr;
  SaveManager* save = nullptr;

  GunRig() {
    projectile = std::make_unique<Template>();
    projectile->id = "test_projectile";
    projectile->prototype = std::make_unique<GameObject>("Projectile");
    projectile->prototype->SetLayer(15);
    Rigidbody* body = projectile->prototype->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    projectile->prototype->AddComponent<BulletControl>();
  }

  // The save store, the player controller and the character with its camera; call while building.
  void BuildPlayer(Scene& s) {
    save = s.CreateObject("Save")->AddComponent<SaveManager>();
    player = s.CreateObject("Player Control")->AddComponent<CharacterControl>();
    GameObject* root = s.CreateObject("Character");
    character = root->AddComponent<Character>();
    camera = s.CreateObject("Main Camera", root);
    character->cameraWorld = Handle<Camera>(camera->AddComponent<Camera>());
  }

  // A gun with `levels` attachments per part; the muzzle sockets sit 0.1 ahead of their muzzles.
  BuiltGun BuildGun(Scene& s, GameObject* parent, const std::string& name, float damage = 40, int rpm = 200,
                    int ammo = 30, float spread = 1.0f, int shotCount = 1) {
    BuiltGun g;
    g.object = s.CreateObject(name, parent);
    g.animator = g.object->AddComponent<Animator>();
    g.animator->controller = AssetRef<AnimatorController>(gunController.get());
    g.weapon = g.object->AddComponent<Weapon>();
    g.weapon->WeaponDamage = damage;
    g.weapon->roundsPerMinutes = rpm;
    g.weapon->Ammo = ammo;
    g.weapon->spread = spread;
    g.weapon->shotCount = shotCount;
    g.weapon->prefabProjectile = AssetRef<Template>(projectile.get());
    g.manager = g.object->AddComponent<WeaponAttachmentManager>();
    for (int level = 0; level < 4; ++level) {
      const std::string n = std::to_string(level);
      GameObject* m = s.CreateObject("Muzzle " + n, g.object);
      m->transform().SetLocalPosition(Vec3(0, 0, 0.5f + 0.1f * level));
      g.muzzles[level] = m->AddComponent<Muzzle>();
      g.muzzles[level]->DamageMultiplier = kMuzzleBonus[level];
      GameObject* socket = s.CreateObject("Socket", m);
      socket->transform().SetLocalPosition(Vec3(0, 0, 0.1f));
      g.muzzles[level]->socket = Handle<GameObject>(socket);
      g.manager->muzzleArray.emplace_back(g.muzzles[level]);

      g.scopes[level] = s.CreateObject("Scope " + n, g.object)->AddComponent<Scope>();
      g.scopes[level]->AccuracyMultiplier = kScopeBonus[level];
      g.manager->scopeArray.emplace_back(g.scopes[level]);
      g.grips[level] = s.CreateObject("Grip " + n, g.object)->AddComponent<Grip>();
      g.grips[level]->FireSpeedMultiplier = kGripBonus[level];
      g.manager->gripArray.emplace_back(g.grips[level]);
      g.magazines[level] = s.CreateObject("Magazine " + n, g.object)->AddComponent<Magazine>();
      g.magazines[level]->AmmoMultiplier = kMagazineBonus[level];
      g.manager->magazineArray.emplace_back(g.magazines[level]);
    }
    return g;
  }
};

// A world with the player and one gun (no bonuses anywhere), set up as the inventory would.
struct OneGunTest : ::testing::Test {
  TestWorld world{60};
  ScriptedInputSession input{world.engine()};
  GunRig rig;
  BuiltGun gun;

  void Build(float damage = 40, int rpm = 200, int ammo = 30, float spread = 1.0f, int shotCount = 1) {
    world.Start([&](Scene& s) {
      rig.BuildPlayer(s);
      gun = rig.BuildGun(s, nullptr, "Gun", damage, rpm, ammo, spread, shotCount);
    });
    gun.weapon->SetUpWeapon();
  }
  Weapon& weapon() { return *gun.weapon; }
};

}  // namespace horde::test
