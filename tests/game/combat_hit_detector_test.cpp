// Body parts: part health at set-up, the damage spread and critical roll, shooting parts off (the
// head kills, a leg makes the enemy crawl), and which touching layers deal damage.
#include <algorithm>

#include "combat_test_rig.h"

namespace horde::test {
namespace {

using Part = HitDetector::PartPos;

// Holds one enemy whose parts are touched mostly by calling their collision handler directly, so a
// test controls the number and order of hits. ProbeEnemy records the calls and damage it receives
// for the checks.
struct HitDetectorTest : ::testing::Test {
  TestWorld world;
  ProbeEnemy* enemy = nullptr;
  GameObject* root = nullptr;

  // One enemy with the given parts; set up the way a stage prepares it.
  std::vector<HitDetector*> Build(float maxHP, const std::vector<std::pair<Part, bool>>& parts) {
    // May run several times in a test; `enemy` and `root` then refer to the latest enemy. Parts
    // stand one unit apart along x, and SetUp comes last because it hands out part health.
    std::vector<HitDetector*> out;
    world.Start([&](Scene& s) {
      root = s.CreateObject("Enemy");
      enemy = root->AddComponent<ProbeEnemy>();
      enemy->MaxHP = maxHP;
      for (size_t i = 0; i < parts.size(); ++i)
        out.push_back(AddPart(s, root, "Part " + std::to_string(i), parts[i].first, parts[i].second,
                              {static_cast<float>(i), 1, 0}));
    });
    enemy->SetUp();
    return out;
  }
  BulletControl* Bullet(float damage) { return AddBullet(world.scene(), damage); }
};

TEST_F(HitDetectorTest, BreakablePartsGetTheirHealthFromTheEnemy) {
  struct Case {
    Part part;
    bool breakable;
    float expected;
  };
  // From a MaxHP of 100 a breakable head gets half, 50, and other breakable parts a fifth, 20;
  // unbreakable parts stay at 0.
  const Case cases[] = {
      {Part::Head, true, 50},     {Part::Body, true, 20}, {Part::LeftHand, true, 20},
      {Part::RightLeg, true, 20}, {Part::Head, false, 0}, {Part::LeftLeg, false, 0},
  };
  std::vector<std::pair<Part, bool>> parts;
  for (const Case& c : cases) parts.push_back({c.part, c.breakable});
  auto detectors = Build(100, parts);
  for (size_t i = 0; i < detectors.size(); ++i) {
    EXPECT_FLOAT_EQ(detectors[i]->GetPartHP(), cases[i].expected) << i;
    EXPECT_EQ(detectors[i]->GetEnemy(), enemy);
    EXPECT_FALSE(detectors[i]->GetIsDeactivated());
  }
}

TEST_F(HitDetectorTest, DamageVariesByTwentyPercentAndCriticalsDoubleAtThePartsChance) {
  struct Case {
    Part part;
    float chance;
  };
  for (const Case& c : {Case{Part::Head, 0.3f}, Case{Part::Body, 0.1f}, Case{Part::RightHand, 0.1f}}) {
    SCOPED_TRACE(HitDetector::PartName(c.part));
    // 4000 hits of at most 240 add up to 960,000, far below this health, so the enemy survives the
    // whole sample.
    auto detectors = Build(1e9f, {{c.part, false}});
    BulletControl* bullet = Bullet(100);
    const int n = 4000;
    for (int i = 0; i < n; ++i) detectors[0]->OnCollisionEnter(Touch(bullet->gameObject()));
    ASSERT_EQ(enemy->hits.size(), static_cast<size_t>(n));
    int criticals = 0;
    float lowest = 1e9f, highest = 0;
    for (float d : enemy->hits) {
      // The bands 80 to 120 and 160 to 240 do not overlap, so the damage alone tells a critical
      // from a normal hit.
      const bool normal = d >= 80.0f - 1e-3f && d <= 120.0f + 1e-3f;
      const bool critical = d >= 160.0f - 1e-3f && d <= 240.0f + 1e-3f;
      ASSERT_TRUE(normal || critical) << d;
      criticals += critical;
      if (normal) lowest = std::min(lowest, d), highest = std::max(highest, d);
    }
    // Over 4000 rolls the share strays by well under 0.01 as a rule, so 0.03 is wide enough for
    // chance and still separates 0.1 from 0.3.
    EXPECT_NEAR(static_cast<float>(criticals) / n, c.chance, 0.03f);
    // The spread covers its whole range, not a fixed value.
    EXPECT_LT(lowest, 82.0f);
    EXPECT_GT(highest, 118.0f);
  }
}

TEST_F(HitDetectorTest, HeadShotOffKillsBeforeTheReactionAndTheHealthLoss) {
  auto parts = Build(100, {{Part::Head, true}, {Part::Body, false}});
  HitDetector* head = parts[0];
  GameObject* jaw = world.scene().CreateObject("Jaw", &head->gameObject());
  head->OnCollisionEnter(Touch(Bullet(100)->gameObject()));  // at least 80 against 50 part health

  // The order matters as much as the calls: the death is reported before the reaction and before
  // the damage is taken.
  ASSERT_EQ(enemy->calls.size(), 3u);
  EXPECT_EQ(enemy->calls[0], "Die");
  EXPECT_EQ(enemy->calls[1], "SetHitReaction Head");
  EXPECT_EQ(enemy->calls[2], "GetHit");
  EXPECT_TRUE(head->GetIsDeactivated());
  EXPECT_EQ(head->transform().localScale(), Vec3(0.0f));
  // The jaw is never touched itself; it vanishes because it inherits the head's zero scale.
  EXPECT_EQ(jaw->transform().lossyScale(), Vec3(0.0f));
  world.Frames(1);  // the part's physics goes at the end of the frame
  EXPECT_EQ(head->GetComponent<CharacterJoint>(), nullptr);
  EXPECT_EQ(head->GetComponent<Collider>(), nullptr);
  EXPECT_EQ(head->GetComponent<Rigidbody>(), nullptr);
  EXPECT_NE(parts[1]->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(HitDetectorTest, WhatBreakingEachPartDoesToTheEnemy) {
  struct Case {
    Part part;
    int crawls;
    int deaths;
  };
  const Case cases[] = {{Part::LeftLeg, 1, 0},
                        {Part::RightLeg, 1, 0},
                        {Part::LeftHand, 0, 0},
                        {Part::RightHand, 0, 0},
                        {Part::Body, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(HitDetector::PartName(c.part));
    auto parts = Build(1000, {{c.part, true}});  // 200 part health
    BulletControl* bullet = Bullet(100);
    parts[0]->OnCollisionEnter(Touch(bullet->gameObject()));
    EXPECT_FALSE(parts[0]->GetIsDeactivated()) << "one hit of at most 240 can only break it with luck";
    // Larger than the full 200, so the part breaks whatever the first hit rolled.
    parts[0]->PartGetHit(500);
    EXPECT_TRUE(parts[0]->GetIsDeactivated());
    EXPECT_EQ(enemy->Count("TurnToCrawl"), c.crawls);
    EXPECT_EQ(enemy->Count("Die"), c.deaths);
    // Two, because a projectile contact and a direct PartGetHit both report the reaction and the
    // health loss.
    EXPECT_EQ(enemy->Count("SetHitReaction " + HitDetector::PartName(c.part)), 2);
    EXPECT_EQ(enemy->Count("GetHit"), 2);
  }
}

TEST_F(HitDetectorTest, APartShotOffIgnoresEveryLaterContact) {
  auto parts = Build(100, {{Part::LeftLeg, true}});
  BulletControl* bullet = Bullet(1000);
  // Even the lowest roll, 800, is far beyond the leg's 20 health.
  parts[0]->OnCollisionEnter(Touch(bullet->gameObject()));
  ASSERT_TRUE(parts[0]->GetIsDeactivated());
  // A copy of the whole call list, so any call added later shows up as a difference.
  const auto callsAfterBreak = enemy->calls;
  const float hpAfterBreak = enemy->HP;
  for (int i = 0; i < 3; ++i) parts[0]->OnCollisionEnter(Touch(bullet->gameObject()));
  EXPECT_EQ(enemy->calls, callsAfterBreak);
  EXPECT_EQ(enemy->HP, hpAfterBreak);
  EXPECT_EQ(enemy->Count("TurnToCrawl"), 1);
}

TEST_F(HitDetectorTest, ANonBreakablePartKeepsItsHealthAndStaysOn) {
  auto parts = Build(1e6f, {{Part::Head, false}});
  BulletControl* bullet = Bullet(400);
  for (int i = 0; i < 10; ++i) parts[0]->OnCollisionEnter(Touch(bullet->gameObject()));
  // Zero is the normal health of an unbreakable part and does not mean broken; hits leave it
  // untouched.
  EXPECT_EQ(parts[0]->GetPartHP(), 0.0f);
  EXPECT_FALSE(parts[0]->GetIsDeactivated());
  EXPECT_EQ(parts[0]->transform().localScale(), Vec3(1.0f));
  EXPECT_EQ(enemy->Count("GetHit"), 10);
  EXPECT_EQ(enemy->Count("SetHitReaction Head"), 10);
  EXPECT_EQ(enemy->Count("Die"), 0);
  world.Frames(1);
  EXPECT_NE(parts[0]->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(HitDetectorTest, OnlyFourLimbsComeOffButTheHeadAlwaysDoes) {
  // The order counts: the first four entries, the body among them, use up the limit, which leaves
  // the right leg as the refused fifth.
  auto parts = Build(100, {{Part::LeftHand, true},
                           {Part::RightHand, true},
                           {Part::Body, true},
                           {Part::LeftLeg, true},
                           {Part::RightLeg, true},
                           {Part::Head, true}});
  enemy->HP = 1e6f;  // part health comes from MaxHP 100; the enemy itself must outlive the limbs
  for (int i = 0; i < 4; ++i) {
    // PartGetHit applies the amount without spread, so 20 takes the part exactly to zero, and zero
    // is enough to break it.
    parts[i]->PartGetHit(20);
    EXPECT_TRUE(parts[i]->GetIsDeactivated()) << i;
  }
  HitDetector* fifth = parts[4];
  fifth->PartGetHit(20);
  EXPECT_FALSE(fifth->GetIsDeactivated());
  EXPECT_EQ(fifth->transform().localScale(), Vec3(1.0f));
  EXPECT_EQ(enemy->Count("TurnToCrawl"), 2);  // the refused leg still makes it crawl
  // Still on: every further hit wears it down again and crawls again.
  fifth->PartGetHit(1);
  // 20 health less 20 and then 1 leaves about -1; health is not held at zero.
  EXPECT_LT(fifth->GetPartHP(), -0.5f);
  EXPECT_EQ(enemy->Count("TurnToCrawl"), 3);
  EXPECT_EQ(enemy->Count("Die"), 0);

  // The head is the fifth part to come off, past the limit of four, and exactly its 50 health is
  // enough.
  parts[5]->PartGetHit(50);
  EXPECT_TRUE(parts[5]->GetIsDeactivated());
  EXPECT_EQ(enemy->Count("Die"), 1);
  world.Frames(1);
  EXPECT_NE(fifth->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(parts[5]->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(HitDetectorTest, ADeadEnemysPartCanStillBeShotOff) {
  auto parts = Build(100, {{Part::RightLeg, true}});
  // Killed beforehand, yet the leg still breaks and still asks for the crawl.
  enemy->Die();
  parts[0]->PartGetHit(25);
  EXPECT_TRUE(parts[0]->GetIsDeactivated());
  EXPECT_EQ(enemy->Count("TurnToCrawl"), 1);
}

TEST_F(HitDetectorTest, OnlyProjectilesAndBlastSpheresDealDamage) {
  auto parts = Build(1e6f, {{Part::Body, false}});
  Scene& s = world.scene();
  // A blast sphere is a child of the object that holds the explosion's damage.
  GameObject* blast = s.CreateObject("Blast");
  // The damage sits on the parent while the contact comes from the child sphere, so the detector
  // has to find it from there.
  SetField(*blast->AddComponent<ExplosionControl>(), "Damage", 70.0f);
  GameObject* sphere = s.CreateObject("Sphere", blast);
  sphere->SetLayer(HitDetector::kExplosionLayer);
  parts[0]->OnCollisionEnter(Touch(*sphere));
  ASSERT_EQ(enemy->hits.size(), 1u);
  const float d = enemy->hits[0];
  // 70 gives 56 to 84 normally, or 112 to 168 as a critical.
  EXPECT_TRUE((d >= 56 - 1e-3f && d <= 84 + 1e-3f) || (d >= 112 - 1e-3f && d <= 168 + 1e-3f)) << d;

  // The same damage carried by objects on any other layer does nothing.
  for (int layer : {0, 6, 9, 16, 17, 24}) {
    BulletControl* other = AddBullet(s, 100, "Other " + std::to_string(layer));
    other->gameObject().SetLayer(layer);
    parts[0]->OnCollisionEnter(Touch(other->gameObject()));
  }
  EXPECT_EQ(enemy->hits.size(), 1u);
  // Both calls, the reaction and the health loss, come from the one blast contact; the other
  // layers added none.
  EXPECT_EQ(enemy->calls.size(), 2u);
}

}  // namespace
}  // namespace horde::test
