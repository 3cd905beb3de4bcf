// What the world remembers between steps to save work: the volume each collider was last given,
// the parent body each body composes its pose from, and the pairs touching after the last step.
// Each must follow changes the moment they are made.
#include "physics_fixture.h"

namespace horde::test {
namespace {

using SyncMemory = PhysicsTest;

float DistanceAlongZ(float x) {
  RaycastHit hit;
  if (!Physics::Raycast({x, 0, 0}, {0, 0, 1}, 30, 1 << 17, hit)) return -1;
  return hit.distance;
}

// A moving part's collider fields take effect at the next step, whatever the collider kind, and
// going back to the old value takes effect too.
TEST_F(SyncMemory, ColliderFieldsChangedOnAMovingBodyTakeEffect) {
  struct Case {
    const char* name;
    std::function<Collider*(GameObject*)> add;  // the collider, its near face 0.5 before its centre
    std::function<void(Collider*)> grow;        // its near face now 1.5 before its centre
    std::function<void(Collider*)> shrink;      // back to 0.5
  };
  const std::vector<Case> cases = {
      {"box size", [](GameObject* g) { return g->AddComponent<BoxCollider>(); },
       [](Collider* c) {
         static_cast<BoxCollider*>(c)->size = {1, 1, 3};
       },
       [](Collider* c) {
         static_cast<BoxCollider*>(c)->size = {1, 1, 1};
       }},
      {"sphere radius", [](GameObject* g) { return g->AddComponent<SphereCollider>(); },
       [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 1.5f; },
       [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 0.5f; }},
      {"capsule height",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->direction = 2;
         c->height = 1.0f;
         return c;
       },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->height = 3.0f; },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->height = 1.0f; }},
      {"capsule direction",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         c->height = 3.0f;
         return c;
       },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->direction = 2; },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->direction = 1; }},
      {"centre", [](GameObject* g) { return g->AddComponent<BoxCollider>(); },
       [](Collider* c) {
         c->center = {0, 0, -1};
       },
       [](Collider* c) {
         c->center = {0, 0, 0};
       }},
  };
  std::vector<GameObject*> parts;
  std::vector<Collider*> colliders;
  auto x = [](size_t k) { return 4.0f * static_cast<float>(k); };
  world.Start([&](Scene& s) {
    for (size_t k = 0; k < cases.size(); ++k) {
      GameObject* part = s.CreateObject(cases[k].name);
      part->SetLayer(17);
      part->transform().SetPosition({x(k), 0, 5});
      colliders.push_back(cases[k].add(part));
      part->AddComponent<Rigidbody>()->SetKinematic(true);
      parts.push_back(part);
    }
  });
  world.Frames(1);
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_NEAR(DistanceAlongZ(x(k)), 4.5f, 1e-3f) << cases[k].name;
  for (int round = 0; round < 3; ++round) {
    // The parts keep walking while their colliders change.
    for (size_t k = 0; k < cases.size(); ++k) {
      parts[k]->transform().SetPosition({x(k), 0, 6});
      cases[k].grow(colliders[k]);
    }
    world.Frames(1);
    for (size_t k = 0; k < cases.size(); ++k)
      EXPECT_NEAR(DistanceAlongZ(x(k)), 4.5f, 1e-3f) << cases[k].name << " grown";
    for (size_t k = 0; k < cases.size(); ++k) {
      parts[k]->transform().SetPosition({x(k), 0, 5});
      cases[k].shrink(colliders[k]);
    }
    world.Frames(1);
    for (size_t k = 0; k < cases.size(); ++k)
      EXPECT_NEAR(DistanceAlongZ(x(k)), 4.5f, 1e-3f) << cases[k].name << " shrunk";
  }
}

// A collider re-registered between two syncs (here by a query in the same frame) is given its
// volume from the fields of that moment; a field set back before the next step still counts.
TEST_F(SyncMemory, AFieldSetBackAfterTheColliderReRegisteredStillCounts) {
  GameObject* part = nullptr;
  BoxCollider* box = nullptr;
  world.Start([&](Scene& s) {
    part = Box(s, "Part", {0, 0, 5}, {1, 1, 1}, 17);
    box = part->GetComponent<BoxCollider>();
    AddBody(part, true);
  });
  world.Frames(1);
  EXPECT_NEAR(DistanceAlongZ(0), 4.5f, 1e-3f);
  box->size = {1, 1, 3};
  box->SetEnabled(false);
  box->SetEnabled(true);
  EXPECT_NEAR(DistanceAlongZ(0), 3.5f, 1e-3f);
  box->size = {1, 1, 1};
  world.Frames(1);
  EXPECT_NEAR(DistanceAlongZ(0), 4.5f, 1e-3f);
}

// The same when the field changed while the body had a second collider for a while (the volume
// then worked out with the other's) and is set back once the body has one again.
TEST_F(SyncMemory, AFieldSetBackAfterTheBodyLostItsSecondColliderStillCounts) {
  GameObject* part = nullptr;
  GameObject* extra = nullptr;
  world.Start([&](Scene& s) {
    part = Box(s, "Part", {0, 0, 5}, {1, 1, 1}, 17);
    AddBody(part, true);
    extra = Box(s, "Extra", {0, 3, 5}, {1, 1, 1}, 17, part);
    extra->GetComponent<BoxCollider>()->SetEnabled(false);
  });
  BoxCollider* box = part->GetComponent<BoxCollider>();
  world.Frames(1);
  EXPECT_NEAR(DistanceAlongZ(0), 4.5f, 1e-3f);
  extra->GetComponent<BoxCollider>()->SetEnabled(true);
  world.Frames(1);
  box->size = {1, 1, 3};
  world.Frames(1);
  EXPECT_NEAR(DistanceAlongZ(0), 3.5f, 1e-3f);
  extra->GetComponent<BoxCollider>()->SetEnabled(false);
  box->size = {1, 1, 1};
  world.Frames(1);
  EXPECT_NEAR(DistanceAlongZ(0), 4.5f, 1e-3f);
}

// A body moved under another body follows its new parent, also when the old parent keeps moving.
TEST_F(SyncMemory, ABodyReParentedUnderAnotherBodyFollowsTheNewOne) {
  GameObject *left = nullptr, *right = nullptr, *hand = nullptr;
  world.Start([&](Scene& s) {
    left = Box(s, "Left", {-3, 0, 10}, {0.2f, 0.2f, 0.2f}, 18);
    right = Box(s, "Right", {3, 0, 10}, {0.2f, 0.2f, 0.2f}, 18);
    hand = Box(s, "Hand", {-3, 0, 5}, {1, 1, 1}, 17, left);
    for (GameObject* g : {left, right, hand}) AddBody(g, true);
  });
  world.Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-3, 0, 0}, {0, 0, 1}, 20, 1 << 17, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  hand->SetParent(right, false);  // keeps its local place: 5 units short of its parent
  for (int step = 1; step <= 3; ++step) {
    left->transform().SetPosition({-3, static_cast<float>(step), 10});
    right->transform().SetPosition({3, 0, 10 + static_cast<float>(step)});
    world.Frames(1);
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 30, 1 << 17, hit)) << step;
    EXPECT_NEAR(hit.distance, 4.5f + static_cast<float>(step), 1e-3f) << step;
    EXPECT_FALSE(Physics::Raycast({-3, 0, 0}, {0, 0, 1}, 30, 1 << 17, hit)) << step;
  }
}

// Crowds go in and out of a trigger in waves (the pair memory grows, shrinks and is refilled):
// each ball gets exactly one enter per time in and one exit per time out, exits in registration
// order, and the world counts exactly the pairs inside.
TEST_F(SyncMemory, WavesThroughATriggerEnterAndExitOnceEachInOrder) {
  constexpr int kBalls = 48;
  std::vector<GameObject*> balls;
  world.Start([&](Scene& s) {
    GameObject* zone = Box(s, "Zone", {0, 0, 0}, {100, 4, 4}, 0);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    for (int i = 0; i < kBalls; ++i) {
      GameObject* b = Ball(s, "Ball" + std::to_string(i), {static_cast<float>(i) - 24.0f, 10, 0}, 0.2f);
      AddBody(b, true);
      Record(b, log);
      balls.push_back(b);
    }
  });
  auto inside = [](int i, int wave) {
    switch (wave) {
      case 0:
        return true;  // everyone in
      case 1:
        return i % 2 == 0;  // odd ones out
      case 2:
        return i % 3 != 0;  // some back in, others out
      case 3:
        return false;  // everyone out
      default:
        return i % 5 == 1;  // a few in again
    }
  };
  for (int wave = 0; wave < 5; ++wave) {
    SCOPED_TRACE(wave);
    for (int i = 0; i < kBalls; ++i) {
      const bool in = inside(i, wave);
      balls[static_cast<size_t>(i)]->transform().SetPosition({static_cast<float>(i) - 24.0f, in ? 0.0f : 10.0f, 0});
    }
    log.clear();
    world.Frames(2);
    int expectedInside = 0;
    for (int i = 0; i < kBalls; ++i) expectedInside += inside(i, wave) ? 1 : 0;
    EXPECT_EQ(physics().touchingPairCount(), static_cast<size_t>(expectedInside));
    int lastExit = -1;
    for (const Event& e : log) {
      if (e.kind != "trigger-exit") continue;
      const int i = std::stoi(e.receiver.substr(4));
      EXPECT_GT(i, lastExit) << "exits out of order";
      lastExit = i;
    }
    for (int i = 0; i < kBalls; ++i) {
      const std::string name = "Ball" + std::to_string(i);
      const bool changedIn = inside(i, wave) && (wave == 0 || !inside(i, wave - 1));
      const bool changedOut = !inside(i, wave) && wave > 0 && inside(i, wave - 1);
      EXPECT_EQ(Count(log, "trigger-enter", name, "Zone"), changedIn ? 1 : 0) << name;
      EXPECT_EQ(Count(log, "trigger-exit", name, "Zone"), changedOut ? 1 : 0) << name;
    }
  }
}

}  // namespace
}  // namespace horde::test
