// Body and collider settings changed while they are in the world: each setter reaches the world
// by itself (nothing is compared each step), the change counts at the next step, and a value set
// back before that step is no change at all.
#include <cmath>

#include "physics_fixture.h"

namespace horde::test {
namespace {

using SettingsChange = PhysicsTest;

// Each case stands apart from the others; `shows` is false before the change and true half a
// second after it.
TEST_F(SettingsChange, EverySettingSetAtRunTimeTakesEffect) {
  struct Case {
    const char* name;
    std::function<void(Scene&, float x)> build;
    std::function<void()> change;
    std::function<bool()> shows;
  };
  GameObject* g[7] = {};
  GameObject* crate = nullptr;  // resting on g[6]
  auto body = [&](int k) { return g[k]->GetComponent<Rigidbody>(); };
  const std::vector<Case> cases = {
      {"isKinematic",
       [&](Scene& s, float x) {
         AddBody(g[0] = Box(s, "Held", {x, 3, 0}, {1, 1, 1}), true, true);
       },
       [&] { body(0)->SetKinematic(false); }, [&] { return g[0]->transform().position().y < 2.5f; }},
      {"useGravity",
       [&](Scene& s, float x) {
         AddBody(g[1] = Box(s, "Floating", {x, 3, 0}, {1, 1, 1}));
       },
       [&] { body(1)->SetUseGravity(true); }, [&] { return g[1]->transform().position().y < 2.5f; }},
      {"drag",
       [&](Scene& s, float x) {
         AddBody(g[2] = Box(s, "Gliding", {x, 3, 0}, {1, 1, 1}))->SetVelocity({0, 0, 5});
       },
       [&] { body(2)->SetDrag(20); }, [&] { return body(2)->velocity().z < 1.0f; }},
      {"angularDrag",
       [&](Scene& s, float x) {
         AddBody(g[3] = Box(s, "Spinning", {x, 3, 0}, {1, 1, 1}))->SetAngularVelocity({0, 5, 0});
       },
       [&] { body(3)->SetAngularDrag(20); }, [&] { return glm::length(body(3)->angularVelocity()) < 1.0f; }},
      {"mass",
       [&](Scene& s, float x) {
         AddBody(g[4] = Box(s, "Weight", {x, 3, 0}, {1, 1, 1}));
       },
       [&] { body(4)->SetMass(4); },
       [&] {
         // An impulse of 4 moves the new mass at 1 unit a second, the old one at 4.
         const float before = body(4)->velocity().x;
         body(4)->AddForce({4, 0, 0}, ForceMode::Impulse);
         return std::fabs(body(4)->velocity().x - before - 1.0f) < 1e-3f;
       }},
      {"continuous",
       [&](Scene& s, float x) {
         Box(s, "Plate", {x, 3, 5}, {1, 1, 0.2f});
         AddBody(g[5] = Ball(s, "Shot", {x, 3, 0}, 0.03f), false, false, false, 0.05f);
       },
       [&] {
         // Far too fast for a body that is not swept: it would pass the plate between two steps.
         body(5)->SetContinuous(true);
         body(5)->SetVelocity({0, 0, 400});
       },
       [&] { return std::fabs(g[5]->transform().position().z - (4.9f - 0.03f)) < 2e-3f; }},
      {"isTrigger",
       [&](Scene& s, float x) {
         g[6] = Box(s, "Floor", {x, 0, 0}, {2, 0.2f, 2});
         AddBody(crate = Box(s, "Crate", {x, 0.6f, 0}, {1, 1, 1}), false, true);
       },
       [&] { g[6]->GetComponent<BoxCollider>()->SetTrigger(true); },
       [&] { return crate->transform().position().y < 0; }},
  };
  world.Start([&](Scene& s) {
    for (size_t k = 0; k < cases.size(); ++k) cases[k].build(s, 10.0f * static_cast<float>(k));
  });
  world.Seconds(0.5);
  for (const Case& c : cases) EXPECT_FALSE(c.shows()) << c.name << " before the change";
  for (const Case& c : cases) c.change();
  world.Seconds(0.5);
  for (const Case& c : cases) EXPECT_TRUE(c.shows()) << c.name;
}

// A resting body asleep stays asleep when a setting is set and set back before the step; a real
// change rebuilds the body, which wakes it.
TEST_F(SettingsChange, ASettingSetBackBeforeTheStepChangesNothing) {
  Rigidbody* crate = nullptr;
  world.Start([&](Scene& s) {
    Box(s, "Floor", {0, 0, 0}, {4, 0.2f, 4});
    crate = AddBody(Box(s, "Crate", {0, 0.6f, 0}, {1, 1, 1}), false, true);
  });
  ASSERT_TRUE(world.FramesUntil([&] { return crate->IsSleeping(); }, 1200));
  crate->SetMass(2);
  crate->SetMass(1);
  crate->SetKinematic(true);
  crate->SetKinematic(false);
  crate->SetMass(NAN);
  crate->SetMass(1);
  world.Frames(2);
  EXPECT_TRUE(crate->IsSleeping());
  crate->SetMass(2);
  world.Frames(1);
  EXPECT_FALSE(crate->IsSleeping());
}

// Taken out of the world after a change and put into one again (which reads the body whole),
// a body still tells its world of the changes that come later.
TEST_F(SettingsChange, ABodyTakenOutAfterAChangeStillReportsLaterChanges) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> takeOutAndBack;
  };
  const std::vector<Case> cases = {
      {"disabled and enabled",
       [](Rigidbody& rb) {
         rb.SetEnabled(false);
         rb.SetEnabled(true);
       }},
      // The old scene's world goes away with the body still in it; a kept body joins the next
      // scene's world when it is enabled there.
      {"kept across a scene load",
       [&](Rigidbody& rb) {
         world.engine().StartScene("Next", nullptr);
         rb.SetEnabled(false);
         rb.SetEnabled(true);
       }},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    GameObject* box = nullptr;
    world.Start([&](Scene& s) {
      // Apart from the boxes of the cases before, which were kept too.
      AddBody(box = Box(s, "Held", {5.0f * static_cast<float>(k), 3, 0}, {1, 1, 1}), true, true);
      s.KeepAcrossLoads(box);
    });
    world.Frames(1);
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    rb->SetKinematic(false);
    c.takeOutAndBack(*rb);
    world.Frames(3);
    const float dropped = box->transform().position().y;
    EXPECT_LT(dropped, 3.0f);  // it was dynamic for those frames
    rb->SetKinematic(true);
    world.Frames(30);
    EXPECT_NEAR(box->transform().position().y, dropped, 1e-3f);  // held again where it was
  }
}

// A layer set on a parent reaches the colliders of the objects below it, with or without a body.
TEST_F(SettingsChange, ALayerSetOnAParentReachesEveryColliderBelow) {
  GameObject *rig = nullptr, *moving = nullptr;
  world.Start([&](Scene& s) {
    rig = s.CreateObject("Rig");
    rig->SetLayer(17);
    Box(s, "Still", {0, 0, 5}, {1, 1, 1}, 17, rig);
    moving = Box(s, "Moving", {3, 0, 5}, {1, 1, 1}, 17, rig);
    AddBody(moving, true);
  });
  world.Frames(1);
  RaycastHit hit;
  for (float x : {0.0f, 3.0f}) ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, 20, 1 << 17, hit)) << x;
  rig->SetLayerRecursively(18);
  world.Frames(1);
  for (float x : {0.0f, 3.0f}) {
    EXPECT_FALSE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, 20, 1 << 17, hit)) << x;
    EXPECT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, 20, 1 << 18, hit)) << x;
  }
}

}  // namespace
}  // namespace horde::test
