#pragma once
// Small scenes for the hit-detection, projectile and explosion tests: an enemy double that records
// what its body parts ask of it, body parts with kinematic bodies, and the shipped combat templates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "combat/bullet_control.h"
#include "combat/enemy_behavior.h"
#include "combat/explosion_control.h"
#include "combat/hit_detector.h"
#include "combat/module.h"
#include "combat/object_explosion.h"
#include "feedback/effect_control.h"
#include "platform/animation/module.h"
#include "platform/audio/module.h"
#include "platform/core/asset_database.h"
#include "platform/core/scene.h"
#include "platform/data/data_catalog.h"
#include "platform/data/module.h"
#include "platform/navigation/module.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/module.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde::test {

// Records every call a body part makes, and loses health the way every enemy does.
class ProbeEnemy : public EnemyBehavior {
  HORDE_COMPONENT(ProbeEnemy, EnemyBehavior)
 public:
  std::vector<std::string> calls;
  std::vector<float> hits;

  void SetUp() override {
    HP = MaxHP;
    std::vector<Rigidbody*> bodies;
    gameObject().GetComponentsInChildren(bodies, true);
    for (Rigidbody* body : bodies) {
      body->SetKinematic(true);
      if (auto* part = body->GetComponent<HitDetector>()) part->SetEnemyBehavior(this);
    }
  }
  void SetActive() override {}
  void SetAnimator() override {}
  void AttackBehavior() override {}
  void TurnToCrawl() override { calls.push_back("TurnToCrawl"); }
  void DieBehavior() override {}
  void SetHitReaction(const std::string& reaction) override { calls.push_back("SetHitReaction " + reaction); }
  void GetHit(float damage) override {
    calls.push_back("GetHit");
    hits.push_back(damage);
    HP -= damage;
    if (HP <= 0) {
      HP = 0;
      Die();
    }
  }
  void PlayRoarSound() override {}
  void PlayAttackSound() override {}
  void Die() override {
    if (IsDead) return;
    calls.push_back("Die");
    IsDead = true;
  }
  void HitCharacter() override {}

  int Count(std::string_view call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

inline HORDE_DEFINE_COMPONENT(ProbeEnemy) inline void ProbeEnemy::Describe(TypeBuilder<ProbeEnemy>&) {}

// Writes a registered field by its scene-data name (the combat components keep theirs private).
template <class T>
void SetField(Component& c, std::string_view name, const T& value) {
  const TypeInfo* type = &c.GetType();
  const FieldInfo* field = nullptr;
  for (; type && !field; type = type->base) field = type->FindField(name);
  ASSERT_NE(field, nullptr) << name;
  *static_cast<T*>(field->PtrIn(static_cast<void*>(&c))) = value;
}

inline Collision Touch(GameObject& other, const Vec3& point = {0, 1, 0}, const Vec3& normal = {0, 0, -1}) {
  Collision c;
  c.gameObject = &other;
  c.contact.point = point;
  c.contact.normal = normal;
  return c;
}

// A body part: a box with a kinematic body, a joint and a detector, under the enemy's root.
inline HitDetector* AddPart(Scene& s, GameObject* root, const std::string& name, HitDetector::PartPos part,
                            bool breakable, const Vec3& localPosition = {0, 1, 0},
                            const Vec3& size = {0.4f, 0.4f, 0.4f}) {
  GameObject* g = s.CreateObject(name, root);
  g->SetLayer(17);
  g->transform().SetLocalPosition(localPosition);
  g->AddComponent<BoxCollider>()->size = size;
  g->AddComponent<Rigidbody>()->SetKinematic(true);
  g->AddComponent<CharacterJoint>();
  auto* detector = g->AddComponent<HitDetector>();
  SetField(*detector, "Part", part);
  SetField(*detector, "IsBreakable", breakable);
  return detector;
}

// A stand-in projectile for direct contact calls: an object on the projectile layer.
inline BulletControl* AddBullet(Scene& s, float damage, const std::string& name = "Bullet") {
  GameObject* g = s.CreateObject(name);
  g->SetLayer(BulletControl::kProjectileLayer);
  auto* bullet = g->AddComponent<BulletControl>();
  bullet->SetDamage(damage);
  return bullet;
}

// Effect pools of plain marker objects, so a test can see which effect was taken and where.
struct EffectPools {
  std::vector<std::unique_ptr<Template>> templates;
  EffectControl* control = nullptr;
  GameObject* storage = nullptr;

  // Inside a build lambda: the controller, its storage node and one pool per tag.
  void Build(Scene& s, std::initializer_list<const char*> tags, int size = 8) {
    GameObject* g = s.CreateObject("Effects");
    control = g->AddComponent<EffectControl>();
    storage = s.CreateObject("Storage", g);
    control->Storage = Handle<GameObject>(storage);
    for (const char* tag : tags) {
      auto t = std::make_unique<Template>();
      t->id = tag;
      t->prototype = std::make_unique<GameObject>(tag);
      control->pools.push_back({});
      control->pools.back().tag = tag;
      control->pools.back().Prefab = AssetRef<Template>(t.get());
      control->pools.back().Size = size;
      templates.push_back(std::move(t));
    }
  }
  // How many effects of the tag have been taken (each take shows one copy of the ring).
  int Taken(const std::string& tag) const {
    auto it = control->poolDirectionary.find(tag);
    if (it == control->poolDirectionary.end()) return -1;
    int n = 0;
    for (const auto& e : it->second.entries) n += e.object && e.object->activeSelf();
    return n;
  }
  // The copy taken most recently.
  GameObject* Last(const std::string& tag) const {
    const auto& ring = control->poolDirectionary.find(tag)->second;
    return ring.entries[(ring.next + ring.entries.size() - 1) % ring.entries.size()].object.Get();
  }
};

inline std::string AssetsDir() {
  if (const char* dir = std::getenv("HORDE_ASSETS")) return dir;
  return "assets";
}

// Loads the shipped templates the combat tests use, once per test.
struct CombatTemplates {
  AssetDatabase db;
  DataCatalog catalog{AssetsDir(), db};

  CombatTemplates() {
    RegisterDataTypes();
    RegisterAnimationTypes();
    RegisterAudioTypes();
    RegisterNavigationTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterCombatTypes();
  }
  const GameObject* Load(const std::string& file, const std::string& id) {
    return &LoadShippedTemplate(catalog, db, file, id);
  }
};

}  // namespace horde::test
