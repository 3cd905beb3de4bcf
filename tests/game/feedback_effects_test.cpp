// The effect rings: reuse order, unknown tags, placement of impacts, damage numbers and coins, and
// coins turned into money when a stage is cleared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "economy/currency_manager.h"
#include "feedback/effect_control.h"
#include "feedback/module.h"
#include "feedback/pooled_effect.h"
#include "platform/animation/animator.h"
#include "platform/animation/module.h"
#include "platform/core/asset_database.h"
#include "platform/core/scene.h"
#include "platform/data/data_catalog.h"
#include "platform/data/module.h"
#include "platform/render/camera.h"
#include "platform/render/module.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/module.h"
#include "platform/ui/rect_transform.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde {

// Notes where its object stood at the moment it was shown.
class ShownAtProbe : public Component {
  HORDE_COMPONENT(ShownAtProbe, Component)
 public:
  // Gets one entry each time the object is enabled, so its size also tells how often the object
  // was shown.
  std::vector<Vec3> shownAt;
  void OnEnable() override { shownAt.push_back(transform().position()); }
};
HORDE_DEFINE_COMPONENT(ShownAtProbe)
void ShownAtProbe::Describe(TypeBuilder<ShownAtProbe>&) {}

namespace {

std::string AssetsDir() {
  // A set variable wins even when it is empty. The fallback is relative, so it depends on the
  // directory the tests are run from.
  if (const char* dir = std::getenv("HORDE_ASSETS")) return dir;
  return "assets";
}

// A template of one hidden object, as the effect templates are written.
std::unique_ptr<Template> MakeTemplate(const char* name, int layer = 0) {
  auto t = std::make_unique<Template>();
  t->id = name;
  t->prototype = std::make_unique<GameObject>(name);
  t->prototype->SetLayer(layer);
  // The prototype is inactive, so its copies start hidden and their components are not enabled
  // until the ring hands one out.
  t->prototype->SetActive(false);
  return t;
}

// Builds a small scene around EffectControl with hand-made templates. The fixture owns the
// templates while the pools hold plain pointers to them; the pointers below them are filled in by
// Start and belong to the scene, so they are null until a test has called it.
struct EffectsTest : ::testing::Test {
  test::TestWorld world;
  std::unique_ptr<Template> spark = MakeTemplate("Spark");
  std::unique_ptr<Template> dust = MakeTemplate("Dust");
  std::unique_ptr<Template> coin = MakeTemplate("Coin");
  // Layer 5 is what makes EffectControl treat the copies as screen elements and put them under
  // UIEffectParent.
  std::unique_ptr<Template> flyer = MakeTemplate("Coin Flyer", 5);
  EffectControl* fx = nullptr;
  CurrencyManager* money = nullptr;
  GameObject* counter = nullptr;
  GameObject* uiParent = nullptr;
  Camera* camera = nullptr;

  EffectsTest() {
    // With playOnAwake off, a spark that is playing must have been started by EffectControl and
    // not by being shown.
    spark->prototype->AddComponent<ParticleSystem>()->playOnAwake = false;
    dust->prototype->AddComponent<ShownAtProbe>();
    flyer->prototype->AddComponent<RectTransform>();
  }

  // The pools are handed over while the scene is being built, because EffectControl turns them
  // into poolDirectionary as the scene starts. The frame at the end lets that happen before the
  // test looks anything up.
  void Start(std::vector<EffectControl::Pool> pools) {
    world.Start([&](Scene& s) {
      GameObject* cam = s.CreateObject("Main Camera");
      cam->tag = "MainCamera";
      cam->transform().SetPosition({0, 1.6f, -10});
      camera = cam->AddComponent<Camera>();
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->SetLayer(5);
      canvas->AddComponent<Canvas>();
      uiParent = s.CreateObject("Flying Coins", canvas);
      uiParent->AddComponent<RectTransform>()->StretchToParent();
      counter = s.CreateObject("Money Counter", canvas);
      auto* rt = counter->AddComponent<RectTransform>();
      // Both anchors sit in the top right corner, so the offset puts the counter 150 to the left
      // of it and 100 below it, whatever the canvas size.
      rt->anchorMin = rt->anchorMax = {1, 1};
      rt->anchoredPosition = {-150, -100};
      money = s.CreateObject("Currency")->AddComponent<CurrencyManager>();
      GameObject* effects = s.CreateObject("Effects");
      fx = effects->AddComponent<EffectControl>();
      fx->pools = std::move(pools);
      fx->UIEffectParent = uiParent;
      fx->MoneyUITG = counter;
    });
    world.Frames(1);
  }
  // Both rings get the same size because each coin on the ground needs its own flyer. With fewer
  // flyers, the ring would hand one out again in mid-flight.
  std::vector<EffectControl::Pool> CoinPools(int coins) {
    return {{"Money3D", coin.get(), coins}, {"Money2D", flyer.get(), coins}};
  }
};

TEST_F(EffectsTest, CopiesAreMadeHiddenAndScreenElementsGoUnderTheUIParent) {
  Start({{"Spark", spark.get(), 3}, {"Money2D", flyer.get(), 2}});
  const EffectControl::Ring& sparks = fx->poolDirectionary.at("Spark");
  const EffectControl::Ring& flyers = fx->poolDirectionary.at("Money2D");
  ASSERT_EQ(sparks.entries.size(), 3u);
  ASSERT_EQ(flyers.entries.size(), 2u);
  for (const auto& e : sparks.entries) {
    EXPECT_FALSE(e.object->activeSelf());
    EXPECT_EQ(e.object->parent(), &fx->gameObject());
  }
  for (const auto& e : flyers.entries) {
    EXPECT_FALSE(e.object->activeSelf());
    EXPECT_EQ(e.object->parent(), uiParent) << "layer 5 copies are screen elements";
  }
}

TEST_F(EffectsTest, APoolOfThreeAskedForFourHandsTheFirstObjectOutAgain) {
  Start({{"Spark", spark.get(), 3}});
  // Four requests on a ring of three take the entries 0, 1, 2 and then 0 again.
  GameObject* taken[4];
  for (GameObject*& g : taken) g = fx->GetPrefabForControl("Spark");
  ASSERT_NE(taken[0], nullptr);
  EXPECT_NE(taken[0], taken[1]);
  EXPECT_NE(taken[1], taken[2]);
  EXPECT_NE(taken[0], taken[2]);
  EXPECT_EQ(taken[3], taken[0]) << "the ring hands out the copy used longest ago, still playing or not";
  EXPECT_TRUE(taken[0]->activeSelf());
  EXPECT_TRUE(taken[0]->GetComponent<ParticleSystem>()->isPlaying());
}

TEST_F(EffectsTest, AnUnknownTagYieldsNothingAndTouchesNoPool) {
  Start({{"Spark", spark.get(), 2}, {"ConcreteImpact", dust.get(), 2}});
  EXPECT_EQ(fx->GetPrefabForControl("Sparks"), nullptr);
  EXPECT_EQ(fx->GetPrefabForControl("concreteimpact"), nullptr) << "tags are case-sensitive";
  fx->PlayImpactEffect("WoodImpact", {1, 2, 3}, Quat(1, 0, 0, 0));
  fx->SpawnEffectOnBulletImpact("Blood Effect", {1, 2, 3}, Quat(1, 0, 0, 0));
  fx->SpawnEffectOnPos("UpgradeEffect", {1, 2, 3});
  fx->SpawnDamageText(10, false, {1, 2, 3});
  for (const auto& [tag, ring] : fx->poolDirectionary) {
    // The cursor stays at 0 as well, so a wrong tag neither shows a copy nor shifts the order in
    // which later requests are served.
    EXPECT_EQ(ring.next, 0u) << tag;
    for (const auto& e : ring.entries) EXPECT_FALSE(e.object->activeSelf()) << tag;
  }
}

TEST_F(EffectsTest, ARepeatedTagStopsTheBuildAndTheLaterPoolsAreMissing) {
  // Capturing has to begin before Start, since the message is logged while the pools are being
  // built.
  Log::StartCapture();
  // The third pool is valid in itself but stands behind the repeated tag, so it is not built. The
  // order of the list therefore decides which effects are lost.
  Start({{"Spark", spark.get(), 1}, {"Spark", dust.get(), 1}, {"ConcreteImpact", dust.get(), 1}});
  Log::StopCapture();
  EXPECT_TRUE(Log::CapturedContains("\"Spark\" is declared twice"));
  EXPECT_EQ(fx->poolDirectionary.size(), 1u);
  EXPECT_EQ(fx->poolDirectionary.at("Spark").entries[0].object->name, "Spark") << "the first declaration stays";
  EXPECT_EQ(fx->GetPrefabForControl("ConcreteImpact"), nullptr);
}

TEST_F(EffectsTest, AnImpactIsPlacedBeforeItIsShownAndABloodBurstPlaysFromTheHit) {
  Start({{"ConcreteImpact", dust.get(), 1}, {"Blood Effect", spark.get(), 1}});
  const Quat turned = math::Euler(0, 90, 0);
  fx->PlayImpactEffect("ConcreteImpact", {4, 0, 7}, turned);
  GameObject* impact = fx->poolDirectionary.at("ConcreteImpact").entries[0].object.Get();
  // Exactly one entry: the copy was not enabled while it was made, and it was shown once by the
  // call.
  ASSERT_EQ(impact->GetComponent<ShownAtProbe>()->shownAt.size(), 1u);
  EXPECT_EQ(impact->GetComponent<ShownAtProbe>()->shownAt[0], Vec3(4, 0, 7)) << "never flashes at its old place";
  EXPECT_LT(math::Angle(impact->transform().rotation(), turned), 0.01f);

  fx->SpawnEffectOnBulletImpact("Blood Effect", {1, 1.5f, 5}, turned);
  // The burst needs a frame to emit. After a single frame the particles have hardly moved, so 0.5
  // around the hit is wide enough.
  world.Frames(1);
  auto* blood = fx->poolDirectionary.at("Blood Effect").entries[0].object->GetComponent<ParticleSystem>();
  // Without this check, a burst that emitted nothing would pass the loop below unnoticed.
  ASSERT_GT(blood->particleCount(), 0);
  // The burst leaves from the hit, not from where the copy waited.
  for (int i = 0; i < blood->particleCount(); ++i)
    EXPECT_LT(math::Distance(blood->particles()[i].position, Vec3(1, 1.5f, 5)), 0.5f);
}

TEST_F(EffectsTest, AShownEffectHidesItselfAfterItsLifetimeAndATakeoverStartsTheCountAgain) {
  // Added to the prototype before Start, so that the copy made from it carries the lifetime too.
  spark->prototype->AddComponent<PooledEffect>()->Lifetime = 0.5f;
  Start({{"Spark", spark.get(), 1}});
  GameObject* g = fx->GetPrefabForControl("Spark");
  // The effect is shown at 0 and taken over at 0.4. At 0.8 the first count, due at 0.5, would have
  // hidden it, but the new one runs to 0.9. At 1.0 it is gone.
  world.Seconds(0.4);
  EXPECT_EQ(fx->GetPrefabForControl("Spark"), g) << "taken over while still shown";
  world.Seconds(0.4);
  EXPECT_TRUE(g->activeSelf()) << "the takeover restarted its lifetime";
  world.Seconds(0.2);
  EXPECT_FALSE(g->activeSelf());
}

TEST_F(EffectsTest, ACoinLandsOneStepBackOrLeftOrInPlaceAndNeverForwardOrRight) {
  constexpr int kCoins = 40;
  // The ring is as long as the number of drops, so no coin is taken over and all 40 can be counted
  // on the ground.
  Start(CoinPools(kCoins));
  const Vec3 drop(10, 0, 20);
  for (int i = 0; i < kCoins; ++i) fx->SpawnMoney3D(drop);
  world.Frames(1);
  const GameObject* first = fx->poolDirectionary.at("Money3D").entries[0].object.Get();
  EXPECT_GT(first->transform().position().y, drop.y + 0.4f) << "still in the air right after the drop";
  world.Seconds(0.55);
  std::set<int> xs, zs;
  for (const auto& e : fx->poolDirectionary.at("Money3D").entries) {
    // The offsets are compared exactly. 9 - 10 is -1 without rounding, so a coin has to end on its
    // landing point itself and not just near it. Only the height gets a tolerance.
    const Vec3 p = e.object->transform().position();
    const float dx = p.x - drop.x, dz = p.z - drop.z;
    EXPECT_TRUE(dx == -1.0f || dx == 0.0f) << dx;
    EXPECT_TRUE(dz == -1.0f || dz == 0.0f) << dz;
    EXPECT_NEAR(p.y, drop.y + 0.4f, 1e-5f);
    xs.insert(static_cast<int>(dx));
    zs.insert(static_cast<int>(dz));
  }
  EXPECT_EQ(xs.size(), 2u) << "both offsets occur among 40 coins";
  EXPECT_EQ(zs.size(), 2u);
  EXPECT_EQ(fx->moneyOnGround(), static_cast<size_t>(kCoins));
  EXPECT_FLOAT_EQ(money->GetCurrentMoney(), 0.0f) << "coins on the ground are not money yet";
}

// At time scale 0 the flight takes no time, and the money still arrives.
class CoinCollectionTest : public EffectsTest, public ::testing::WithParamInterface<float> {};

TEST_P(CoinCollectionTest, SevenCoinsOnTheGroundAddThirtyFiveOneFiveAtEachArrival) {
  Start(CoinPools(7));
  // The coins land in a row, with x from about -3 to 3, so the flyers have different starting
  // points.
  for (int i = 0; i < 7; ++i) fx->SpawnMoney3D({static_cast<float>(i) - 3, 0, 5});
  world.Seconds(0.6);
  const Vec2 counterAt = counter->GetComponent<RectTransform>()->canvasPosition();
  // The scale changes only after the coins have landed, so the flight to the counter is the one
  // part that runs under it.
  Time::SetTimeScale(GetParam());

  fx->CollectMoneyInStage();
  // The ground count falls to zero at once, although the money is still on its way. That is what
  // keeps a second call from paying the same coins again.
  EXPECT_EQ(fx->moneyOnGround(), 0u);
  for (const auto& e : fx->poolDirectionary.at("Money3D").entries) EXPECT_FALSE(e.object->activeSelf());
  const auto& flyers = fx->poolDirectionary.at("Money2D").entries;
  for (const auto& e : flyers) {
    EXPECT_TRUE(e.object->activeSelf());
    // Each flyer starts over its coin on screen, below the counter in the top corner.
    EXPECT_LT(e.object->transform().position().y, counterAt.y - 100);
  }
  // At scale 0 the flight takes no time, so the money may already be there during these frames.
  // The check makes sense only while the clock runs.
  if (GetParam() > 0) {
    world.Frames(10);
    EXPECT_FLOAT_EQ(money->GetCurrentMoney(), 0.0f) << "money comes with the coins, not before";
  }
  world.Seconds(0.6);
  // Seven coins at 5 each make 35.
  EXPECT_FLOAT_EQ(money->GetCurrentMoney(), 35.0f);
  for (const auto& e : flyers) {
    EXPECT_FALSE(e.object->activeSelf());
    EXPECT_NEAR(e.object->transform().position().x, counterAt.x, 1e-3f);
    EXPECT_NEAR(e.object->transform().position().y, counterAt.y, 1e-3f);
  }
  // The scale is static state that outlives this test, so it has to go back to 1. It also lets the
  // second collection run on a moving clock.
  Time::SetTimeScale(1);
  fx->CollectMoneyInStage();
  world.Seconds(0.6);
  EXPECT_FLOAT_EQ(money->GetCurrentMoney(), 35.0f) << "a cleared stage's coins are paid once";
}

INSTANTIATE_TEST_SUITE_P(TimeScales, CoinCollectionTest, ::testing::Values(1.0f, 0.0f));

// The shipped damage number: its label, its animation trigger and its size and colour.
struct DamageTextTest : ::testing::Test {
  test::TestWorld world;
  // Declared before the catalog because the catalog's initialiser takes it, and members are built
  // in the order of their declaration.
  AssetDatabase db;
  DataCatalog catalog{AssetsDir(), db};
  EffectControl* fx = nullptr;
  GameObject* number = nullptr;
  TextMesh* text = nullptr;
  const Vec3 eye{0, 1.6f, -10};

  DamageTextTest() {
    // The types are registered before the template is loaded, since reading it has to turn the
    // components named in the data into objects.
    RegisterDataTypes();
    RegisterAnimationTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterFeedbackTypes();
    test::LoadShippedTemplate(catalog, db, "templates/feedback/fx_damage_text.template.json", "fx_damage_text");
    const Template* t = db.Find<Template>("fx_damage_text");
    world.Start([&](Scene& s) {
      GameObject* cam = s.CreateObject("Main Camera");
      cam->tag = "MainCamera";
      cam->transform().SetPosition(eye);
      cam->AddComponent<Camera>();
      fx = s.CreateObject("Effects")->AddComponent<EffectControl>();
      // A pool of one makes each number reuse the same copy. The pointers kept below stay valid
      // for the whole test, and anything left over from the previous number would show.
      fx->pools = {{"DamageText", t, 1}};
      fx->CriticalDamageColor = Color(1, 0.78f, 0.1f, 1);
    });
    world.Frames(1);
    number = fx->poolDirectionary.at("DamageText").entries[0].object.Get();
    // The copy is still hidden at this point, so the search has to include inactive objects.
    text = number->GetComponentInChildren<TextMesh>(true);
  }
};

TEST_F(DamageTextTest, TheNumberIsTheNearestWholeNumber) {
  ASSERT_NE(text, nullptr);
  // 12.6 rules out cutting off the fraction, and 12.5 rules out rounding halves to the even
  // number, which would give 12. A hit of 0.4 still shows a number, namely 0.
  const struct {
    float damage;
    const char* shown;
  } cases[] = {{12.6f, "13"}, {0.4f, "0"}, {12.5f, "13"}, {99.49f, "99"}, {250.0f, "250"}};
  for (const auto& c : cases) {
    fx->SpawnDamageText(c.damage, false, {0, 1, 0});
    EXPECT_EQ(text->text, c.shown) << c.damage;
  }
}

TEST_F(DamageTextTest, ACriticalIsLargerAndColouredAndTheNextNormalNumberIsPlainAgain) {
  ASSERT_NE(text, nullptr);
  fx->SpawnDamageText(40, true, {0, 1, 0});
  EXPECT_EQ(text->color, Color(1, 0.78f, 0.1f, 1));
  EXPECT_EQ(number->transform().localScale(), Vec3(1.2f));
  // The same copy is used again, so the normal number has to reset the size and the colour that
  // the critical one left behind.
  fx->SpawnDamageText(20, false, {0, 1, 0});
  EXPECT_EQ(number, fx->poolDirectionary.at("DamageText").entries[0].object.Get());
  EXPECT_EQ(text->color, Color(1, 1, 1, 1));
  EXPECT_EQ(number->transform().localScale(), Vec3(1.0f));
}

TEST_F(DamageTextTest, TheNumberFacesTheCameraOffsetSidewaysAndUpAndRises) {
  ASSERT_NE(text, nullptr);
  const Vec3 hit(0, 1, 0);
  // The offset differs between numbers, so a range is checked over twenty of them.
  for (int i = 0; i < 20; ++i) {
    fx->SpawnDamageText(10, false, hit);
    const Transform& t = number->transform();
    EXPECT_GT(glm::dot(t.forward(), glm::normalize(eye - hit)), 0.999f) << "its forward axis looks at the camera";
    // Undoing the rotation gives the offset in the number's own axes: x is sideways, y is up and z
    // points at the camera. The limits would not hold in world axes, because the number is tilted
    // towards the eye.
    const Vec3 local = glm::inverse(t.rotation()) * (t.position() - hit);
    EXPECT_NEAR(local.z, 0.0f, 1e-4f) << "no nearer to the camera than the hit";
    EXPECT_LE(std::abs(local.x), 0.2f + 1e-4f);
    EXPECT_GE(local.y, 0.2f - 1e-4f);
    EXPECT_LE(local.y, 0.5f + 1e-4f);
  }
  auto* animator = number->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  world.Seconds(0.9);
  // The rise is applied to the label's local position, so it adds to the place the number was
  // given and does not overwrite it.
  EXPECT_NEAR(text->transform().localPosition().y, 1.2f, 1e-3f) << "the animation the trigger started has risen";
}

}  // namespace
}  // namespace horde
