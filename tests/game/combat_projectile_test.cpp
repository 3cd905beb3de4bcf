// Pooled projectiles from the shipped templates in flight: what one shows and deals on its first
// contact, that it hides on contact and on leaving the flight volume, its trail on reuse, and the
// rocket that carries its own explosion object from flight to flight.
#include "combat/projectile.h"
#include "combat_test_rig.h"
#include "platform/render/trail_renderer.h"
#include "weapon_kit/character.h"

namespace horde::test {
namespace {

// Fires pooled projectiles along +z in small built scenes and checks what each one leaves behind
// when it hides. Most tests build a scene with StartWith, take a hidden copy from Pooled, send it
// off with Launch and run frames until the shot is inactive, which is the signal that the flight
// ended. Results are then read from the effect pools, a recording enemy or the rocket's explosion
// object. StartWith has to come before Pooled, because the copies are placed under the effect
// storage it creates.
constexpr float kSpeed = 400.0f;

struct ProjectileTest : ::testing::Test {
  CombatTemplates templates;
  // These initialisers call Load on templates, so that member must stay declared above them:
  // members are initialised in declaration order.
  const GameObject* projectile = templates.Load("templates/combat/projectile.template.json", "projectile");
  const GameObject* rocket = templates.Load("templates/combat/rocket.template.json", "rocket");
  TestWorld world;
  EffectPools effects;

  // The layer collision settings are static, so they are reset before and after each test to keep
  // one test's changes from reaching the next.
  ProjectileTest() { Physics::ResetLayerCollisions(); }
  ~ProjectileTest() override { Physics::ResetLayerCollisions(); }

  // The effect pools are created before the caller's own objects. Calling this again starts a new
  // scene with new pools, so Taken counts from zero again and object pointers from the earlier
  // scene must not be used.
  void StartWith(const std::function<void(Scene&)>& build) {
    world.Start([&](Scene& s) {
      effects.Build(s, {"ConcreteImpact", "MetalImpact", "Blood Effect", "DamageText", "GoreEffect"});
      build(s);
    });
    world.Frames(1);  // the effect pools are built when first active
  }
  static GameObject* Wall(Scene& s, const std::string& tag, float z = 10.0f) {
    GameObject* wall = s.CreateObject("Wall");
    wall->tag = tag;
    // z is the face the shot meets, not the centre: the box is 1 deep, so z = 10 puts its centre
    // at 10.5 and its near face at 10.
    wall->transform().SetPosition({0, 1, z + 0.5f});
    wall->AddComponent<BoxCollider>()->size = {6, 6, 1};
    return wall;
  }
  // Shows a pooled projectile at `from` and launches it forward along +z, as the gun does.
  static void Launch(GameObject* shot, float damage, const Vec3& from = {0, 1, 0}) {
    // The shot is moved while still hidden, so a reused one never appears at its last contact
    // point.
    shot->transform().SetPositionAndRotation(from, math::LookRotation({0, 0, 1}));
    shot->SetActive(true);
    shot->GetComponent<Rigidbody>()->SetVelocity({0, 0, kSpeed});
    // SetDamage also clears the trail on a reused shot, so it follows the move; otherwise the
    // trail could join the old contact point to the new start.
    shot->GetComponent<BulletControl>()->SetDamage(damage);
  }
  GameObject* Pooled(const GameObject* prototype) {
    GameObject* shot = world.scene().Instantiate(*prototype, effects.storage);
    // Handed out hidden, so a later inactive state means contact or exit only once Launch has
    // shown it.
    shot->SetActive(false);
    return shot;
  }
};

TEST_F(ProjectileTest, TheTemplatesAreProjectilesOnTheirLayer) {
  for (const GameObject* t : {projectile, rocket}) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->layer(), BulletControl::kProjectileLayer);
    ASSERT_NE(t->GetComponent<Rigidbody>(), nullptr);
    // At 400 units per second a shot covers about 6.7 units in a frame, while the walls here are 1
    // deep. Without continuous detection it could step from one side to the other and never touch.
    EXPECT_TRUE(t->GetComponent<Rigidbody>()->continuous());
    EXPECT_NE(t->GetComponent<BulletControl>(), nullptr);
    EXPECT_NE(t->GetComponentInChildren<TrailRenderer>(true), nullptr);
  }
  EXPECT_EQ(projectile->GetComponent<BulletControl>()->GetExplosionEffect(), nullptr);
  GameObject* blast = rocket->GetComponent<BulletControl>()->GetExplosionEffect();
  ASSERT_NE(blast, nullptr);
  // In the template the explosion hangs under the rocket. After a contact, the pooled rocket test
  // below finds it under the effect storage instead.
  EXPECT_EQ(blast->parent(), rocket);
  EXPECT_NE(blast->GetComponent<ExplosionControl>(), nullptr);
}

TEST_F(ProjectileTest, HidesOnItsFirstContactWithAnImpactBySurfaceTag) {
  struct Case {
    const char* tag;
    int concrete;
    int metal;
  };
  // Only the two known surface tags give an impact. The other two rows check that a shot still
  // hides when it has no effect to show.
  for (const Case& c : {Case{"Concrete", 1, 0}, Case{"Metal", 0, 1}, Case{"Untagged", 0, 0}, Case{"Wood", 0, 0}}) {
    SCOPED_TRACE(c.tag);
    GameObject* shot = nullptr;
    // A fresh scene for each row, so a count of 1 means this shot and not the sum of the rows so
    // far.
    StartWith([&](Scene& s) { Wall(s, c.tag); });
    shot = Pooled(projectile);
    Launch(shot, 40);
    ASSERT_TRUE(world.FramesUntil([&] { return !shot->activeSelf(); }, 20));
    EXPECT_EQ(effects.Taken("ConcreteImpact"), c.concrete);
    EXPECT_EQ(effects.Taken("MetalImpact"), c.metal);
    EXPECT_EQ(effects.Taken("Blood Effect"), 0);
    EXPECT_EQ(effects.Taken("DamageText"), 0);
    // With nothing taken, Last would still return a copy from the ring, but one that was never
    // placed.
    if (c.concrete + c.metal == 0) continue;
    // At the projectile, which stopped on the wall's face, looking back out of the wall.
    GameObject* impact = effects.Last(c.concrete ? "ConcreteImpact" : "MetalImpact");
    EXPECT_NEAR(impact->transform().position().z, 10.0f, 0.1f);
    EXPECT_NEAR(glm::dot(impact->transform().forward(), Vec3(0, 0, -1)), 1.0f, 1e-3f);
  }
}

TEST_F(ProjectileTest, AShotAtABodyPartDealsItsDamageOnceAndSplashesBlood) {
  ProbeEnemy* enemy = nullptr;
  StartWith([&](Scene& s) {
    GameObject* root = s.CreateObject("Enemy");
    root->transform().SetPosition({0, 0, 8});
    enemy = root->AddComponent<ProbeEnemy>();
    // Set before SetUp, which copies MaxHP into HP. 1000 is far above the largest accepted hit of
    // 96, so the enemy survives.
    enemy->MaxHP = 1000;
    AddPart(s, root, "Torso", HitDetector::PartPos::Body, false, {0, 1, 0}, {0.6f, 0.8f, 0.4f});
    Wall(s, "Concrete", 12);  // behind the enemy: the shot must not reach it
  });
  // Links each body part's detector to this enemy, so that hits on the torso are recorded here.
  enemy->SetUp();
  GameObject* shot = Pooled(projectile);
  Launch(shot, 40);
  ASSERT_TRUE(world.FramesUntil([&] { return !shot->activeSelf(); }, 20));
  // Extra frames after the shot hides give a second hit time to show up, so the size check proves
  // the damage came once.
  world.Frames(3);
  ASSERT_EQ(enemy->hits.size(), 1u);
  const float d = enemy->hits[0];
  // Damage varies by a fifth either way, 32 to 48 for a shot of 40, and may also be doubled, 64 to
  // 96. A value such as 55 fits neither range and fails.
  EXPECT_TRUE((d >= 32 - 1e-3f && d <= 48 + 1e-3f) || (d >= 64 - 1e-3f && d <= 96 + 1e-3f)) << d;
  EXPECT_EQ(enemy->Count("SetHitReaction Body"), 1);
  EXPECT_EQ(effects.Taken("Blood Effect"), 1);
  EXPECT_EQ(effects.Taken("DamageText"), 1);
  EXPECT_EQ(effects.Taken("ConcreteImpact"), 0);
  // On the torso's front face, spraying back out towards the shooter.
  GameObject* blood = effects.Last("Blood Effect");
  // The torso is centred at z = 8 and is 0.4 deep, so its front face is at 7.8.
  EXPECT_NEAR(blood->transform().position().z, 7.8f, 0.05f);
  EXPECT_NEAR(glm::dot(blood->transform().forward(), Vec3(0, 0, -1)), 1.0f, 1e-3f);
}

TEST_F(ProjectileTest, HidesWhenItLeavesTheFlightVolumeOnly) {
  GameObject* volume = nullptr;
  StartWith([&](Scene& s) {
    // A trigger on another layer first, then the flight volume around it.
    GameObject* zone = s.CreateObject("Zone");
    zone->transform().SetPosition({0, 1, 0});
    auto* zoneBox = zone->AddComponent<BoxCollider>();
    // Reaches only to z = 2, so the shot leaves this trigger within the first frame. Hiding then
    // would mean that the trigger's layer was ignored.
    zoneBox->size = {4, 4, 4};
    zoneBox->SetTrigger(true);
    volume = s.CreateObject("Flight Volume");
    volume->SetLayer(BulletControl::kFlightVolumeLayer);
    volume->transform().SetPosition({0, 1, 0});
    auto* box = volume->AddComponent<BoxCollider>();
    box->size = {40, 40, 40};
    box->SetTrigger(true);
  });
  GameObject* shot = Pooled(projectile);
  Launch(shot, 10);
  world.Frames(2);  // 13 units on: out of the zone, still in the volume
  EXPECT_TRUE(shot->activeSelf());
  EXPECT_GT(shot->transform().position().z, 2.0f);
  ASSERT_TRUE(world.FramesUntil([&] { return !shot->activeSelf(); }, 20));
  EXPECT_GT(shot->transform().position().z, 20.0f);
  // The volume ends at z = 20. The limit of 30 allows about one and a half frames of travel before
  // the exit is noticed.
  EXPECT_LT(shot->transform().position().z, 30.0f);
}

TEST_F(ProjectileTest, SetDamageKeepsTheFirstTrailAndClearsItOnReuse) {
  StartWith([](Scene&) {});
  GameObject* shot = Pooled(projectile);
  // Shown by hand and not through Launch, which would already use up the first SetDamage call.
  shot->SetActive(true);
  auto* trail = shot->GetComponent<TrailRenderer>();
  auto* bullet = shot->GetComponent<BulletControl>();
  for (int i = 0; i < 3; ++i) {
    shot->transform().SetPosition({0, 1, static_cast<float>(i)});
    trail->Sample(Time::time());
  }
  const int points = trail->pointCount();
  ASSERT_GT(points, 0);
  // The first call must leave the sampled points alone and the second must empty them, so the
  // number of calls before each check matters.
  bullet->SetDamage(10);
  EXPECT_EQ(bullet->GetDamage(), 10.0f);
  EXPECT_EQ(bullet->GetTrail(), trail);
  EXPECT_EQ(trail->pointCount(), points);
  bullet->SetDamage(12);
  EXPECT_EQ(bullet->GetDamage(), 12.0f);
  EXPECT_EQ(trail->pointCount(), 0);
}

TEST_F(ProjectileTest, APooledRocketSetsOffTheSameExplosionAtEachContactPoint) {
  GameObject* wall = nullptr;
  StartWith([&](Scene& s) { wall = Wall(s, "Concrete"); });
  GameObject* shot = Pooled(rocket);
  GameObject* blast = shot->GetComponent<BulletControl>()->GetExplosionEffect();
  auto* control = blast->GetComponent<ExplosionControl>();
  // The starts differ in x and y, and both lie within the wall's 6 by 6 face. An explosion left at
  // the first contact point would fail the second flight.
  const Vec3 starts[] = {{-1.5f, 1, 0}, {2, 2, 3}};
  for (int flight = 0; flight < 2; ++flight) {
    SCOPED_TRACE(flight);
    Launch(shot, 150.0f + 50.0f * flight, starts[flight]);
    ASSERT_TRUE(world.FramesUntil([&] { return !shot->activeSelf(); }, 20));
    EXPECT_EQ(shot->GetComponent<BulletControl>()->GetExplosionEffect(), blast);
    EXPECT_EQ(blast->parent(), effects.storage);  // outlives the hidden rocket
    EXPECT_TRUE(blast->activeInHierarchy());
    EXPECT_NEAR(blast->transform().position().x, starts[flight].x, 0.1f);
    EXPECT_NEAR(blast->transform().position().y, starts[flight].y, 0.1f);
    EXPECT_NEAR(blast->transform().position().z, 10.0f, 0.15f);
    EXPECT_EQ(control->GetDamage(), 150.0f + 50.0f * flight);
    ASSERT_NE(control->GetImpactAura(), nullptr);
    EXPECT_TRUE(control->GetImpactAura()->activeSelf());
    // The scene is not rebuilt between flights, so impacts add up: 1 after the first, 2 after the
    // second.
    EXPECT_EQ(effects.Taken("ConcreteImpact"), flight + 1);
    // The aura must be hidden again before the next flight, or seeing it active there would not
    // prove a new explosion.
    world.Seconds(0.5);
    EXPECT_FALSE(control->GetImpactAura()->activeSelf());
  }
}

// The kit's plain projectile: it passes through the player's own character (when there is one),
// splashes blood where it lands looking along the contact normal, and hides.
TEST_F(ProjectileTest, TheKitProjectileIgnoresThePlayerAndSplashesBloodWhereItLands) {
  for (bool isCharacter : {true, false}) {
    SCOPED_TRACE(isCharacter ? "player character" : "plain object");
    GameObject* shot = nullptr;
    StartWith([&](Scene& s) {
      Wall(s, "Untagged");
      GameObject* player = s.CreateObject("Player");
      player->transform().SetPosition({0, 1, 2.5f});
      player->AddComponent<BoxCollider>()->size = {1, 2, 1};
      // The Character component is the only difference between the two runs, so it alone decides
      // whether the shot passes through the box.
      if (isCharacter) player->AddComponent<Character>();
      shot = s.CreateObject("Kit Shot");
      shot->SetLayer(BulletControl::kProjectileLayer);
      shot->AddComponent<SphereCollider>()->radius = 0.03f;
      auto* body = shot->AddComponent<Rigidbody>();
      body->SetUseGravity(false);
      body->SetContinuous(true);
      shot->AddComponent<Projectile>();
      shot->SetActive(false);
    });
    // Launch does not fit here: it sets damage on a BulletControl, which this object does not
    // have.
    shot->transform().SetPosition({0, 1, 0});
    shot->SetActive(true);
    shot->GetComponent<Rigidbody>()->SetVelocity({0, 0, kSpeed});
    ASSERT_TRUE(world.FramesUntil([&] { return !shot->activeSelf(); }, 20));
    ASSERT_EQ(effects.Taken("Blood Effect"), 1);
    GameObject* blood = effects.Last("Blood Effect");
    // The player's box is 1 deep around z = 2.5, so its near face is at 2. The shot lands there
    // unless it passes through to the wall at 10.
    EXPECT_NEAR(blood->transform().position().z, isCharacter ? 10.0f : 2.0f, 0.05f);
    EXPECT_NEAR(glm::dot(blood->transform().forward(), Vec3(0, 0, -1)), 1.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace horde::test
