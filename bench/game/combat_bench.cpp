// The hit path in steady play: one pooled projectile launched at a body part until it has hit
// (physics step, contact, damage spread and critical roll, damage number and blood splash from the
// effect pools, the enemy's hit), and one blast growing over ten body parts. Each reports the heap
// allocations per shot or per blast once the pools are warm, so that one added to the hit path
// shows at once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// The one source of this executable that installs the counting operator new (others use its
// counter only).
#include "allocation_counter.h"
#include "combat/bullet_control.h"
#include "combat/enemy_behavior.h"
#include "combat/explosion_control.h"
#include "combat/hit_detector.h"
#include "feedback/effect_control.h"
#include "platform/core/asset_database.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace horde {
namespace {

// An enemy that never dies, so every iteration hits the same living target.
class BenchEnemy : public EnemyBehavior {
  HORDE_COMPONENT(BenchEnemy, EnemyBehavior)
 public:
  int hits = 0;
  void SetActive() override {}
  void SetAnimator() override {}
  void AttackBehavior() override {}
  void TurnToCrawl() override {}
  void DieBehavior() override {}
  // Replaces the health calculation: the damage amount is ignored and only the number of hits is
  // kept, which the benchmarks use as their divisor or as a check.
  void GetHit(float) override { ++hits; }
};
HORDE_DEFINE_COMPONENT(BenchEnemy)
void BenchEnemy::Describe(TypeBuilder<BenchEnemy>&) {}

// The engine and scene contents shared by both benchmarks. Effects and Enemy are called while the
// scene is being built, SetUpEnemies only afterwards. The effects and enemies pointers refer to
// components owned by the scene, while templates holds the owners of the prototypes that the pools
// refer to.
struct Rig {
  Engine engine;
  std::vector<std::unique_ptr<Template>> templates;
  EffectControl* effects = nullptr;
  std::vector<BenchEnemy*> enemies;

  Rig() {
    Engine::ResetStatics();
    Log::SetConsoleEnabled(false);
    // Each Tick advances a fixed 1/60 s whatever the real time, so each shot or blast covers the
    // same simulated steps on a fast or a slow machine.
    engine.SetFixedClock(true);
    engine.clock().targetFrameRate = 60;
  }
  void Effects(Scene& s) {
    GameObject* g = s.CreateObject("Effects");
    effects = g->AddComponent<EffectControl>();
    effects->Storage = Handle<GameObject>(s.CreateObject("Storage", g));
    for (const char* tag : {"Blood Effect", "DamageText", "GoreEffect"}) {
      auto t = std::make_unique<Template>();
      t->id = tag;
      t->prototype = std::make_unique<GameObject>(tag);
      // The prototype must not start playing by itself; a burst plays when the pool hands it out.
      t->prototype->AddComponent<ParticleSystem>()->playOnAwake = false;
      EffectControl::Pool pool;
      pool.tag = tag;
      pool.Prefab = AssetRef<Template>(t.get());
      // The 16 instances of each tag are what the warm-up loops have to go through before counting
      // starts.
      pool.Size = 16;
      effects->pools.push_back(pool);
      templates.push_back(std::move(t));
    }
  }
  // Behaviour sits on the root and the collider with its HitDetector on a child, so a hit has to
  // find its way from the body part to the enemy. The torso is kinematic, so impacts do not push
  // it away and later iterations meet the same target.
  void Enemy(Scene& s, const Vec3& at) {
    GameObject* root = s.CreateObject("Enemy " + std::to_string(enemies.size()));
    root->transform().SetPosition(at);
    auto* enemy = root->AddComponent<BenchEnemy>();
    enemy->MaxHP = 100;
    GameObject* torso = s.CreateObject("Torso", root);
    torso->SetLayer(17);
    torso->transform().SetLocalPosition({0, 1, 0});
    torso->AddComponent<BoxCollider>()->size = {0.5f, 0.7f, 0.3f};
    torso->AddComponent<Rigidbody>()->SetKinematic(true);
    torso->AddComponent<HitDetector>();
    enemies.push_back(enemy);
  }
  // Both benchmarks call this after two frames, when the components have been through their start
  // hooks.
  void SetUpEnemies() {
    for (BenchEnemy* e : enemies) e->SetUp();
  }
};

void BM_ProjectileHitOnABodyPart(benchmark::State& state) {
  if (!test::AllocationsAreCounted()) return state.SkipWithError("the allocation counter is not installed");
  Rig rig;
  GameObject* shot = nullptr;
  rig.engine.StartScene("bench", [&](Scene& s) {
    rig.Effects(s);
    rig.Enemy(s, {0, 0, 8});
    shot = s.CreateObject("Projectile");
    shot->SetLayer(BulletControl::kProjectileLayer);
    shot->AddComponent<SphereCollider>()->radius = 0.03f;
    auto* body = shot->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    // At 400 units per second a shot covers about 6.7 units in one 1/60 s step, while the torso is
    // only 0.3 deep. Testing positions at the end of each step alone could pass straight through
    // it.
    body->SetContinuous(true);
    shot->AddComponent<BulletControl>();
    // Begins inactive, as a pooled projectile does between shots; fire wakes it.
    shot->SetActive(false);
  });
  rig.engine.RunFrames(2);
  rig.SetUpEnemies();
  // Puts the same projectile back at the start, wakes it and ticks until it is inactive again, so
  // one call covers the whole flight and the hit. The loop depends on BulletControl switching its
  // object off.
  auto fire = [&] {
    shot->transform().SetPosition({0, 1, 0});
    shot->SetActive(true);
    shot->GetComponent<Rigidbody>()->SetVelocity({0, 0, 400});
    shot->GetComponent<BulletControl>()->SetDamage(40);
    while (shot->activeSelf()) rig.engine.Tick();
  };
  // At one effect per hit, forty shots take a ring of 16 round two and a half times.
  for (int i = 0; i < 40; ++i) fire();  // warm every pool ring and list
  const long long before = test::AllocationCount();
  const int hitsBefore = rig.enemies[0]->hits;
  for (auto _ : state) fire();
  const int hits = rig.enemies[0]->hits - hitsBefore;
  // Allocations are divided by hits, not by shots. With no hit at all the result is -1, which
  // cannot be mistaken for a real count and avoids dividing by zero.
  state.counters["allocs_per_shot"] = hits ? static_cast<double>(test::AllocationCount() - before) / hits : -1.0;
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProjectileHitOnABodyPart)->Unit(benchmark::kMicrosecond);

void BM_BlastOverTenBodyParts(benchmark::State& state) {
  if (!test::AllocationsAreCounted()) return state.SkipWithError("the allocation counter is not installed");
  Rig rig;
  ExplosionControl* blast = nullptr;
  rig.engine.StartScene("bench", [&](Scene& s) {
    rig.Effects(s);
    // Sets the enemies from x = -2.25 to 2.25, alternately at z = 1 and z = -1. The farthest torso
    // centre is about 2.5 from the blast centre at height 0.5, inside the aura's radius of 3, so
    // all ten can be reached.
    for (int i = 0; i < 10; ++i) rig.Enemy(s, {-2.25f + 0.5f * i, 0, (i % 2) ? 1.0f : -1.0f});
    GameObject* g = s.CreateObject("Explosion");
    g->transform().SetPosition({0, 0.5f, 0});
    GameObject* aura = s.CreateObject("Impact Aura", g);
    aura->SetLayer(ExplosionControl::kExplosionLayer);
    aura->AddComponent<SphereCollider>()->radius = 3;
    auto* body = aura->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    blast = g->AddComponent<ExplosionControl>();
    // The field is set through the type description, by the name it has in scene data. The cast
    // holds only while ImpactAura is a Handle<GameObject>.
    const TypeInfo& type = ExplosionControl::StaticType();
    *static_cast<Handle<GameObject>*>(type.FindField("ImpactAura")->PtrIn(static_cast<void*>(blast))) =
        Handle<GameObject>(aura);
  });
  rig.engine.RunFrames(2);
  rig.SetUpEnemies();
  blast->SetDamage(100);
  // One blast from the trigger until the aura has switched itself off. The next may only start
  // then, as the same object is used again.
  auto boom = [&] {
    blast->Explode();
    while (blast->GetImpactAura()->activeSelf()) rig.engine.Tick();
  };
  for (int i = 0; i < 5; ++i) boom();
  auto totalHits = [&] {
    int n = 0;
    for (BenchEnemy* e : rig.enemies) n += e->hits;
    return n;
  };
  const long long before = test::AllocationCount();
  const int hitsBefore = totalHits();
  for (auto _ : state) boom();
  const double blasts = static_cast<double>(state.iterations());
  state.counters["allocs_per_blast"] = static_cast<double>(test::AllocationCount() - before) / blasts;
  // Each enemy has a single body part, so 10 means that on average every torso was hit once per
  // blast.
  state.counters["parts_hit_per_blast"] = static_cast<double>(totalHits() - hitsBefore) / blasts;
}
BENCHMARK(BM_BlastOverTenBodyParts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horde
