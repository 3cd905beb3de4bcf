// Explosions and explosive props: the damage sphere growing over 0.4 s and touching each body part
// once per blast with the blast's damage, blasts set off again, the E key, and barrels that count
// projectile hits, go off at once when a blast reaches them and set each other off.
#include "combat_test_rig.h"
#include "dev_keys_switch.h"
#include "platform/input/scripted_session.h"

namespace horde::test {
namespace {

using Part = HitDetector::PartPos;

// Members are initialised in declaration order, so `templates` has to stay above `explosion` and
// `barrel`, which are loaded through it.
struct ExplosionTest : ::testing::Test {
  CombatTemplates templates;
  const GameObject* explosion = templates.Load("templates/combat/explosion_object.template.json", "explosion_object");
  const GameObject* barrel = templates.Load("templates/props/barrel.template.json", "barrel");
  TestWorld world;
  EffectPools effects;

  // The layer collision settings are static and outlive a test, so they are reset on both sides to
  // keep one test's settings from reaching the next.
  ExplosionTest() { Physics::ResetLayerCollisions(); }
  ~ExplosionTest() override { Physics::ResetLayerCollisions(); }

  // Builds the effect pools before the test's own objects, then runs one frame so that a test
  // begins with a scene that has already started.
  void StartWith(const std::function<void(Scene&)>& build) {
    world.Start([&](Scene& s) {
      effects.Build(s, {"Blood Effect", "DamageText", "GoreEffect", "MetalImpact"});
      build(s);
    });
    world.Frames(1);
  }
  // A one-part enemy standing with its part centred `distance` along +x from the origin.
  static ProbeEnemy* Dummy(Scene& s, float distance, float maxHP = 1e6f) {
    // The part sits at height 1, level with blasts placed at {0, 1, 0}, so `distance` alone
    // decides the reach. The default health of a million keeps the enemy alive through hits of a
    // few hundred. Tests still call SetUp themselves once the world has started.
    GameObject* root = s.CreateObject("Dummy " + std::to_string(distance));
    root->transform().SetPosition({distance, 0, 0});
    auto* enemy = root->AddComponent<ProbeEnemy>();
    enemy->MaxHP = maxHP;
    AddPart(s, root, "Torso", Part::Body, false, {0, 1, 0}, {0.3f, 0.3f, 0.3f});
    return enemy;
  }
  ExplosionControl* Blast(Scene& s, const Vec3& at) {
    GameObject* g = s.Instantiate(*explosion);
    g->transform().SetPosition(at);
    return g->GetComponent<ExplosionControl>();
  }
  // Accepts a normal roll of 80 to 120 percent of `base` or a critical of twice that. For a base
  // of 100, 95 and 200 pass while 140 falls in the gap and fails.
  static bool InSpread(float d, float base) {
    return (d >= 0.8f * base - 1e-2f && d <= 1.2f * base + 1e-2f) ||
           (d >= 1.6f * base - 1e-2f && d <= 2.4f * base + 1e-2f);
  }
};

TEST_F(ExplosionTest, TheSphereGrowsFromNothingOverFourTenthsOfASecondThenHides) {
  ExplosionControl* blast = nullptr;
  StartWith([&](Scene& s) { blast = Blast(s, {0, 1, 0}); });
  GameObject* aura = blast->GetImpactAura();
  ASSERT_NE(aura, nullptr);
  EXPECT_EQ(aura->layer(), ExplosionControl::kExplosionLayer);
  EXPECT_FALSE(aura->activeSelf());  // idle

  blast->Explode();
  EXPECT_TRUE(aura->activeSelf());
  EXPECT_EQ(aura->transform().localScale(), Vec3(0.0f));
  // Half of the 0.4 s growth gives a scale near 0.5; the tolerance leaves room for time advancing
  // in whole frames.
  world.Seconds(0.2);
  const float half = aura->transform().localScale().x;
  EXPECT_NEAR(half, 0.5f, 0.05f);
  EXPECT_EQ(aura->transform().localScale(), Vec3(half));
  // Set off again half-way: the sphere starts over from nothing.
  blast->Explode();
  EXPECT_EQ(aura->transform().localScale(), Vec3(0.0f));
  // By now 0.5 s have passed since the first Explode but 0.3 s since the second, so a sphere still
  // shown proves that the clock restarted. The next 0.15 s bring it to 0.45 s, past the end.
  world.Seconds(0.3);
  EXPECT_TRUE(aura->activeSelf());
  world.Seconds(0.15);
  EXPECT_FALSE(aura->activeSelf());
}

TEST_F(ExplosionTest, EachPartInReachTakesTheFullDamageOncePerBlastNearestFirst) {
  ExplosionControl* blast = nullptr;
  std::vector<ProbeEnemy*> dummies;
  StartWith([&](Scene& s) {
    blast = Blast(s, {0, 1, 0});
    for (float d : {1.0f, 2.0f, 2.8f, 4.0f}) dummies.push_back(Dummy(s, d));
  });
  for (ProbeEnemy* e : dummies) e->SetUp();
  SetField(*blast, "Damage", 100.0f);
  blast->Explode();
  // Holds the frame of the first hit on each dummy, with -1 for none yet.
  std::vector<int> hitFrame(dummies.size(), -1);
  for (int frame = 0; frame < 40; ++frame) {
    world.Frames(1);
    for (size_t i = 0; i < dummies.size(); ++i)
      if (hitFrame[i] < 0 && !dummies[i]->hits.empty()) hitFrame[i] = frame;
  }
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(dummies[i]->hits.size(), 1u) << i;
    EXPECT_TRUE(InSpread(dummies[i]->hits[0], 100)) << dummies[i]->hits[0];
  }
  EXPECT_TRUE(dummies[3]->hits.empty());  // beyond the full-size sphere
  // The counts checked above make these real frame numbers, so a -1 cannot satisfy the comparison
  // by accident.
  EXPECT_LT(hitFrame[0], hitFrame[1]);
  EXPECT_LT(hitFrame[1], hitFrame[2]);

  // A new blast touches every part again, once.
  blast->Explode();
  world.Seconds(0.6);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(dummies[i]->hits.size(), 2u) << i;
  EXPECT_TRUE(dummies[3]->hits.empty());
}

TEST_F(ExplosionTest, TheEKeySetsOffEveryShownExplosion) {
  ScriptedInputSession input{world.engine()};
  ExplosionControl *shown = nullptr, *hidden = nullptr;
  StartWith([&](Scene& s) {
    shown = Blast(s, {0, 1, 0});
    hidden = Blast(s, {0, 1, 10});
    hidden->gameObject().SetActive(false);
  });
  test::DevKeysSwitch devKeys(false);
  input.input.Key("E");
  world.Frames(1);
  EXPECT_FALSE(shown->GetImpactAura()->activeSelf()) << "a player's E does nothing";
  world.Frames(1);  // the key goes up before it is pressed again
  // The second press differs from the first in this switch alone, so the switch must be what lets
  // the key through.
  devKeys.Set(true);
  input.input.Key("E");
  world.Frames(1);
  EXPECT_TRUE(shown->GetImpactAura()->activeSelf());
  EXPECT_FALSE(hidden->GetImpactAura()->activeSelf());
}

// Keeps direct pointers to a placed barrel and its blast, because the blast is moved away from the
// barrel when it goes off.
struct Barrel {
  GameObject* object = nullptr;
  ObjectExplosion* prop = nullptr;
  ExplosionControl* blast = nullptr;
};

struct BarrelTest : ExplosionTest {
  Barrel Place(Scene& s, const Vec3& at, int numberOfHit = 3) {
    Barrel b;
    b.object = s.Instantiate(*barrel);
    b.object->transform().SetPosition(at);
    b.prop = b.object->GetComponent<ObjectExplosion>();
    // Overrides the shipped count of 3 for this instance; the template stays unchanged.
    SetField(*b.prop, "NumberOfHit", numberOfHit);
    b.blast = b.prop->GetExplosion()->GetComponent<ExplosionControl>();
    return b;
  }
};

TEST_F(BarrelTest, TheShippedBarrelIsAShootableExplosiveProp) {
  ASSERT_NE(barrel, nullptr);
  EXPECT_EQ(barrel->layer(), 24);
  const auto* prop = barrel->GetComponent<ObjectExplosion>();
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->GetNumberOfHit(), 3);
  ASSERT_NE(prop->GetExplosion(), nullptr);
  EXPECT_FALSE(prop->GetExplosion()->activeSelf());
  EXPECT_NE(prop->GetExplosion()->GetComponent<ExplosionControl>(), nullptr);
}

TEST_F(BarrelTest, BlowsUpOnTheProjectileHitThatRunsItsCountOut) {
  struct Case {
    int numberOfHit;
    int blowsOnHit;
  };
  // Counts of 0 and -2 behave like 1: the barrel stays whole until something hits it, then goes
  // off on the first hit.
  for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{-2, 1}}) {
    SCOPED_TRACE(c.numberOfHit);
    Barrel b;
    BulletControl* bullet = nullptr;
    StartWith([&](Scene& s) {
      b = Place(s, {0, 0, 5}, c.numberOfHit);
      bullet = AddBullet(s, 30);
    });
    for (int hit = 1; hit <= c.blowsOnHit; ++hit) {
      EXPECT_TRUE(b.object->activeSelf()) << hit;
      // The contact is delivered by hand, without physics, so the number of hits is exact.
      b.prop->OnCollisionEnter(Touch(bullet->gameObject()));
    }
    EXPECT_FALSE(b.object->activeSelf());
    GameObject* blast = &b.blast->gameObject();
    // Checked through the hierarchy because a blast left under the hidden barrel would be inactive
    // too; its new parent in the effect storage keeps it running.
    EXPECT_TRUE(blast->activeInHierarchy());
    EXPECT_EQ(blast->parent(), effects.storage);
    EXPECT_EQ(b.blast->GetDamage(), ObjectExplosion::kBlastDamage);
    EXPECT_TRUE(b.blast->GetImpactAura()->activeSelf());
  }
}

TEST_F(BarrelTest, OtherLayersDoNotCountAsHits) {
  Barrel b;
  BulletControl* bullet = nullptr;
  StartWith([&](Scene& s) {
    // With a count of 1, a single wrongly counted touch would already set the barrel off.
    b = Place(s, {0, 0, 5}, 1);
    bullet = AddBullet(s, 30);
  });
  for (int layer : {0, 9, 17, 24}) {
    bullet->gameObject().SetLayer(layer);
    b.prop->OnCollisionEnter(Touch(bullet->gameObject()));
  }
  EXPECT_TRUE(b.object->activeSelf());
  EXPECT_EQ(b.prop->GetNumberOfHit(), 1);
}

TEST_F(BarrelTest, ABlastSetsBarrelsOffAtOnceAndThoseSetOffTheirNeighbours) {
  ExplosionControl* rocketBlast = nullptr;
  Barrel near, chained, far;
  ProbeEnemy* dummy = nullptr;
  StartWith([&](Scene& s) {
    rocketBlast = Blast(s, {0, 0.5f, 0});
    // A count of 99 rules out projectile hits as the cause; whatever goes off here was set off by
    // a blast.
    near = Place(s, {2, 0, 0}, 99);
    chained = Place(s, {4.5f, 0, 0}, 99);  // out of the first blast's reach, in the near barrel's
    far = Place(s, {12, 0, 0}, 99);
    // It stands 2 from the chained barrel but 4.5 from the near one and 6.5 from the first blast,
    // while reach ends somewhere between 2.8 and 4.
    dummy = Dummy(s, 6.5f);  // only the chained barrel's blast reaches it
  });
  dummy->SetUp();
  SetField(*rocketBlast, "Damage", 40.0f);
  rocketBlast->Explode();
  // Three blasts in a row, each growing for at most 0.4 s, need up to 1.2 s.
  world.Seconds(1.5);
  EXPECT_FALSE(near.object->activeSelf());
  EXPECT_FALSE(chained.object->activeSelf());
  EXPECT_TRUE(far.object->activeSelf());
  // A blast sets the barrel off without using up its hit count.
  EXPECT_EQ(near.prop->GetNumberOfHit(), 99);
  EXPECT_EQ(Log::CapturedCount("Hit Explosion"), 2);
  ASSERT_EQ(dummy->hits.size(), 1u);
  EXPECT_TRUE(InSpread(dummy->hits[0], ObjectExplosion::kBlastDamage)) << dummy->hits[0];
}

TEST_F(BarrelTest, ThreeShotsFromTheShippedProjectileBlowItUp) {
  const GameObject* projectile = templates.Load("templates/combat/projectile.template.json", "projectile");
  Barrel b;
  StartWith([&](Scene& s) { b = Place(s, {0, 0, 8}); });
  // One projectile serves all three shots: it hides itself on impact and is put back at the start
  // and shown again.
  GameObject* shot = world.scene().Instantiate(*projectile);
  shot->SetActive(false);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(b.object->activeSelf());
    shot->transform().SetPosition({0, 0.5f, 0});
    shot->SetActive(true);
    shot->GetComponent<Rigidbody>()->SetVelocity({0, 0, 400});
    shot->GetComponent<BulletControl>()->SetDamage(25);
    // At speed 400 the 8 units take about 0.02 s, so 20 frames are ample; a shot that never lands
    // fails here instead of looping.
    ASSERT_TRUE(world.FramesUntil([&] { return !shot->activeSelf(); }, 20));
    EXPECT_EQ(effects.Taken("MetalImpact"), i);  // barrels are metal
  }
  EXPECT_FALSE(b.object->activeSelf());
  EXPECT_TRUE(b.blast->GetImpactAura()->activeSelf());
}

}  // namespace
}  // namespace horde::test
