// Shots from the shipped projectile at the shipped zombie, through the physics step: a leg shot off
// makes it crawl, a head shot off kills it, and the dead body is hidden two seconds later.
#include "combat/enemy_control.h"
#include "combat_test_rig.h"
#include "platform/physics/collider.h"

namespace horde::test {
namespace {

struct ShippedZombieTest : ::testing::Test {
  CombatTemplates templates;
  const GameObject* projectile = templates.Load("templates/combat/projectile.template.json", "projectile");
  const GameObject* zombie = templates.Load("templates/enemies/zombie_rust.template.json", "zombie_rust");
  TestWorld world;
  EffectPools effects;
  EnemyControl* enemy = nullptr;
  GameObject* shot = nullptr;

  ShippedZombieTest() { Physics::ResetLayerCollisions(); }
  ~ShippedZombieTest() override { Physics::ResetLayerCollisions(); }

  void SetUp() override {
    ASSERT_NE(zombie, nullptr);
    world.Start([&](Scene& s) {
      effects.Build(s, {"Blood Effect", "DamageText", "GoreEffect", "Money3D"});
      GameObject* z = s.Instantiate(*zombie, {0, 0, 6}, math::Euler(0, 180, 0));
      enemy = z->GetComponent<EnemyControl>();
    });
    world.Frames(1);
    ASSERT_NE(enemy, nullptr);
    enemy->SetUp();  // as its stage prepares it; it stands idle
    world.Frames(2);
    shot = world.scene().Instantiate(*projectile);
    shot->SetActive(false);
  }
  HitDetector* PartOf(HitDetector::PartPos part) {
    std::vector<HitDetector*> parts;
    enemy->gameObject().GetComponentsInChildren(parts, true);
    for (HitDetector* p : parts)
      if (p->GetPart() == part) return p;
    return nullptr;
  }
  // Fires one projectile level from the player's side straight at the middle of the part.
  void ShootAt(HitDetector* part, float damage) {
    const Collider* c = part->GetComponent<Collider>();
    const Vec3 aim = part->transform().TransformPoint(c->center);
    shot->transform().SetPosition({aim.x, aim.y, 0});
    shot->SetActive(true);
    shot->GetComponent<Rigidbody>()->SetVelocity({0, 0, 400});
    shot->GetComponent<BulletControl>()->SetDamage(damage);
    ASSERT_TRUE(world.FramesUntil([&] { return !shot->activeSelf(); }, 10));
    world.Frames(1);
  }
};

TEST_F(ShippedZombieTest, ALegShotOffMakesItCrawl) {
  HitDetector* leg = PartOf(HitDetector::PartPos::LeftLeg);
  ASSERT_NE(leg, nullptr);
  ASSERT_TRUE(leg->GetIsBreakable());
  const float legHP = leg->GetPartHP();
  EXPECT_FLOAT_EQ(legHP, enemy->MaxHP / 5);
  ShootAt(leg, legHP * 1.3f);  // the lowest spread still breaks it
  EXPECT_TRUE(leg->GetIsDeactivated());
  EXPECT_EQ(leg->transform().localScale(), Vec3(0.0f));
  EXPECT_TRUE(enemy->GetIsCrawling());
  EXPECT_FALSE(enemy->IsDead);
  EXPECT_LT(enemy->HP, enemy->MaxHP);
  EXPECT_EQ(effects.Taken("GoreEffect"), 1);
}

TEST_F(ShippedZombieTest, AHeadShotOffKillsItAndTheBodyGoesTwoSecondsLater) {
  HitDetector* head = PartOf(HitDetector::PartPos::Head);
  ASSERT_NE(head, nullptr);
  ShootAt(head, head->GetPartHP() * 1.3f);
  EXPECT_TRUE(head->GetIsDeactivated());
  EXPECT_TRUE(enemy->IsDead);
  EXPECT_EQ(enemy->HP, 0.0f);
  EXPECT_EQ(effects.Taken("DamageText"), 1);
  EXPECT_EQ(effects.Taken("Blood Effect"), 1);
  world.Seconds(2.1);
  EXPECT_FALSE(enemy->gameObject().activeSelf());
}

}  // namespace
}  // namespace horde::test
