// Contact begin events: who gets them, with which normal, how often, and what hiding, disabling
// and destroying do to them.
#include "physics_fixture.h"

namespace horde::test {
namespace {

using ContactEvents = PhysicsTest;

// A dynamic box dropped onto a static floor.
struct Drop {
  GameObject* floor = nullptr;
  GameObject* box = nullptr;
  Rigidbody* body = nullptr;
  void Build(Scene& s, std::vector<Event>& log) {
    floor = Box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    box = Box(s, "Crate", {0, 1.0f, 0}, {1, 1, 1});
    body = AddBody(box, false, true);
    Record(floor, log);
    Record(box, log);
  }
};

TEST_F(ContactEvents, BothSidesGetOneBeginWithOppositeNormalsPointingAtThemselves) {
  Drop d;
  world.Start([&](Scene& s) { d.Build(s, log); });
  world.Seconds(2.0);
  ASSERT_EQ(Count(log, "enter", "Crate", "Floor"), 1);
  ASSERT_EQ(Count(log, "enter", "Floor", "Crate"), 1);
  const Event* onCrate = First(log, "enter", "Crate");
  const Event* onFloor = First(log, "enter", "Floor");
  EXPECT_EQ(onCrate->frame, onFloor->frame);
  EXPECT_NEAR(onCrate->normal.y, 1.0f, 1e-3f);  // from the floor toward the crate
  EXPECT_NEAR(onFloor->normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(onCrate->point.y, 0.0f, 0.02f);
  // The dynamic body wrote its pose back: it rests on the floor.
  EXPECT_NEAR(d.box->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(d.body->position().y, 0.5f, 0.02f);
}

TEST_F(ContactEvents, EveryComponentOfTheReceiverIsCalled) {
  Drop d;
  std::vector<Event> second;
  world.Start([&](Scene& s) {
    d.Build(s, log);
    Record(d.box, second);
  });
  world.Seconds(1.5);
  EXPECT_EQ(Count(log, "enter", "Crate"), 1);
  EXPECT_EQ(Count(second, "enter", "Crate"), 1);
}

TEST_F(ContactEvents, StaticCollidersNeverTouchEachOther) {
  world.Start([&](Scene& s) {
    Record(Box(s, "A", {0, 0, 0}, {1, 1, 1}), log);
    Record(Box(s, "B", {0.5f, 0, 0}, {1, 1, 1}), log);
  });
  world.Frames(10);
  EXPECT_TRUE(log.empty());
}

TEST_F(ContactEvents, KinematicBodiesTouchStaticCollidersAndEachOther) {
  world.Start([&](Scene& s) {
    Record(Box(s, "Wall", {0, 0, 0}, {1, 1, 1}), log);
    GameObject* k = Box(s, "Mover", {0.9f, 0, 0}, {1, 1, 1});
    AddBody(k, true);
    Record(k, log);
    GameObject* k2 = Box(s, "Other", {1.8f, 0, 0}, {1, 1, 1});
    AddBody(k2, true);
    Record(k2, log);
  });
  world.Frames(3);
  EXPECT_EQ(Count(log, "enter", "Mover", "Wall"), 1);
  EXPECT_EQ(Count(log, "enter", "Wall", "Mover"), 1);
  EXPECT_EQ(Count(log, "enter", "Mover", "Other"), 1);
  EXPECT_EQ(Count(log, "enter", "Wall", "Other"), 0);  // apart
}

TEST_F(ContactEvents, DeliveryOrderIsTheCollidersRegistrationOrder) {
  // The same scene built twice delivers the same sequence.
  std::vector<std::string> runs[2];
  for (auto& run : runs) {
    TestWorld w;
    std::vector<Event> events;
    w.Start([&](Scene& s) {
      Record(Box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20}), events);
      for (int i = 0; i < 5; ++i) {
        GameObject* b = Box(s, "Crate" + std::to_string(i), {i * 2.0f, 0.6f + 0.01f * i, 0}, {1, 1, 1});
        AddBody(b, false, true);
        Record(b, events);
      }
    });
    w.Seconds(1.0);
    for (const Event& e : events) run.push_back(e.receiver + "<" + e.other + "@" + std::to_string(e.frame));
  }
  EXPECT_EQ(runs[0].size(), 10u);
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ContactEvents, ACrowdOfTouchesBeginsOnceEachInRegistrationOrder) {
  // Hundreds of colliders touching at once, their ids beyond one byte: a crate grid pressed into
  // the floor, each crate overlapping its neighbours.
  constexpr int kRows = 15, kColumns = 20;
  world.Start([&](Scene& s) {
    Record(Box(s, "Floor", {0, -0.5f, 0}, {40, 1, 40}), log);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        GameObject* b = Box(s, "Crate" + std::to_string(r * kColumns + c), {c * 0.95f, 0.45f, r * 0.95f}, {1, 1, 1});
        AddBody(b, true);
        Record(b, log);
      }
  });
  world.Frames(20);
  // Within a frame the pairs come in the order of their colliders' registration.
  auto index = [](const std::string& name) { return name == "Floor" ? 0 : 1 + std::stoi(name.substr(5)); };
  std::pair<int, int> last{-1, -1};
  long long frame = -1;
  int floorTouches = 0;
  for (const Event& e : log) {
    ASSERT_EQ(e.kind, "enter");
    const int a = index(e.receiver), b = index(e.other);
    const std::pair<int, int> pair{std::min(a, b), std::max(a, b)};
    if (e.frame == frame) {
      EXPECT_LE(last, pair) << e.receiver << " < " << e.other;
    }
    last = pair;
    frame = e.frame;
    if (e.receiver == "Floor") ++floorTouches;
  }
  EXPECT_EQ(floorTouches, kRows * kColumns);
  for (int i = 0; i < kRows * kColumns; i += 37) {
    const std::string crate = "Crate" + std::to_string(i);
    EXPECT_EQ(Count(log, "enter", crate, "Floor"), 1) << crate;
    if (i % kColumns + 1 < kColumns) {
      EXPECT_EQ(Count(log, "enter", crate, "Crate" + std::to_string(i + 1)), 1) << crate;
    }
    if (i + kColumns < kRows * kColumns) {
      EXPECT_EQ(Count(log, "enter", crate, "Crate" + std::to_string(i + kColumns)), 1) << crate;
    }
  }
}

TEST_F(ContactEvents, NothingForDisabledCollidersOrHiddenObjects) {
  Drop d;
  world.Start([&](Scene& s) {
    d.Build(s, log);
    d.floor->GetComponent<BoxCollider>()->SetEnabled(false);
    Box(s, "Catch", {0, -5.5f, 0}, {20, 1, 20});
    GameObject* hidden = Box(s, "Hidden", {0, -2, 0}, {20, 1, 20});
    Record(hidden, log);
    hidden->SetActive(false);
  });
  world.Seconds(2.0);
  EXPECT_EQ(Count(log, "enter", "Crate", "Floor"), 0);
  EXPECT_EQ(Count(log, "enter", "Crate", "Hidden"), 0);
  EXPECT_EQ(Count(log, "enter", "Hidden"), 0);
  EXPECT_EQ(Count(log, "enter", "Crate", "Catch"), 1);  // fell through both to the floor below
}

// One dynamic slab lands on two posts in the same step; the slab hides (or destroys) itself on
// its first contact.
struct TwoPosts {
  GameObject* slab = nullptr;
  void Build(Scene& s, std::vector<Event>& log, bool destroy) {
    Record(Box(s, "PostA", {-1, 0, 0}, {1, 1, 1}), log);
    Record(Box(s, "PostB", {1, 0, 0}, {1, 1, 1}), log);
    slab = Box(s, "Slab", {0, 0.9f, 0}, {4, 0.2f, 1});
    AddBody(slab, false, true);
    Recorder* r = Record(slab, log);
    r->onCollision = [destroy](Recorder& self, const Collision&) {
      if (destroy)
        self.scene().Destroy(&self.gameObject());
      else
        self.gameObject().SetActive(false);
    };
    Record(slab, log);  // a second component: must not run once the object is hidden
  }
};

TEST_F(ContactEvents, AReceiverHiddenDuringDeliveryGetsNoMoreButTheOtherSidesGetTheirs) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "hidden");
    log.clear();
    TestWorld w;
    TwoPosts t;
    w.Start([&](Scene& s) { t.Build(s, log, destroy); });
    w.Frames(30);
    EXPECT_EQ(Count(log, "enter", "Slab"), 1);
    EXPECT_EQ(Count(log, "enter", "PostA", "Slab"), 1);
    EXPECT_EQ(Count(log, "enter", "PostB", "Slab"), 1);
  }
}

TEST_F(ContactEvents, AReshownObjectTouchingAgainBeginsAgain) {
  TwoPosts t;
  world.Start([&](Scene& s) { t.Build(s, log, false); });
  world.Frames(30);
  ASSERT_EQ(Count(log, "enter", "Slab"), 1);
  t.slab->GetComponent<Recorder>()->onCollision = nullptr;
  t.slab->SetActive(true);  // still resting on the posts
  world.Frames(5);
  EXPECT_EQ(Count(log, "enter", "Slab"), 1 + 2 * 2);  // one per post this time, to both recorders
  EXPECT_EQ(Count(log, "enter", "PostA", "Slab"), 2);
  EXPECT_EQ(Count(log, "enter", "PostB", "Slab"), 2);
}

TEST_F(ContactEvents, DisablingAColliderForgetsItsContactsSoTheyBeginAgain) {
  GameObject* k = nullptr;
  world.Start([&](Scene& s) {
    Record(Box(s, "Wall", {0, 0, 0}, {1, 1, 1}), log);
    k = Box(s, "Mover", {0.9f, 0, 0}, {1, 1, 1});
    AddBody(k, true);
  });
  world.Frames(3);
  ASSERT_EQ(Count(log, "enter", "Wall"), 1);
  k->GetComponent<BoxCollider>()->SetEnabled(false);
  world.Frames(2);
  k->GetComponent<BoxCollider>()->SetEnabled(true);
  world.Frames(2);
  EXPECT_EQ(Count(log, "enter", "Wall"), 2);
}

// A side that leaves while touching, hidden and shown within one frame or destroyed outright: its
// remembered pairs are forgotten at once, without an exit, and a touch after it begins again.
TEST_F(ContactEvents, ASideLeavingWhileTouchingIsForgottenWithoutAnExit) {
  struct Case {
    const char* name;
    bool destroy;
  };
  for (const Case& c : {Case{"hidden and shown again in one frame", false}, Case{"destroyed", true}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    GameObject* part = nullptr;
    world.Start([&](Scene& s) {
      GameObject* zone = Box(s, "Zone", {0, 0, 0}, {10, 10, 10});
      zone->GetComponent<BoxCollider>()->SetTrigger(true);
      Record(zone, log);
      part = Box(s, "Part", {0, 0, 0}, {1, 1, 1});
      AddBody(part, true);
      Record(part, log);
    });
    world.Frames(3);
    ASSERT_EQ(Count(log, "trigger-enter", "Zone", "Part"), 1);
    ASSERT_EQ(physics().touchingPairCount(), 1u);
    if (c.destroy) {
      world.scene().Destroy(part);
    } else {
      part->SetActive(false);
      part->SetActive(true);
    }
    world.Frames(3);
    EXPECT_EQ(Count(log, "trigger-exit", "Zone"), 0);
    EXPECT_EQ(Count(log, "trigger-enter", "Zone", "Part"), c.destroy ? 1 : 2);
    EXPECT_EQ(physics().touchingPairCount(), c.destroy ? 0u : 1u);
  }
}

TEST_F(ContactEvents, IgnoredColliderPairsNeverTouchUntilUndone) {
  GameObject* floor = nullptr;
  GameObject* crate = nullptr;
  world.Start([&](Scene& s) {
    floor = Box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box(s, "Catch", {0, -3.5f, 0}, {20, 1, 20});
    crate = Box(s, "Crate", {0, 0.5f, 0}, {1, 1, 1});  // resting on the floor from the start
    AddBody(crate, false, true);
    Record(crate, log);
  });
  Physics::IgnoreCollision(crate->GetComponent<Collider>(), floor->GetComponent<Collider>());
  EXPECT_TRUE(Physics::GetIgnoreCollision(floor->GetComponent<Collider>(), crate->GetComponent<Collider>()));
  world.Seconds(1.0);
  EXPECT_EQ(Count(log, "enter", "Crate", "Floor"), 0);
  EXPECT_EQ(Count(log, "enter", "Crate", "Catch"), 1);
  EXPECT_LT(crate->transform().position().y, -1.5f);  // fell through the floor

  // Undone: lift it above the floor again and it lands on it.
  Physics::IgnoreCollision(crate->GetComponent<Collider>(), floor->GetComponent<Collider>(), false);
  crate->transform().SetPosition({0, 1.0f, 0});
  crate->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  world.Seconds(1.0);
  EXPECT_EQ(Count(log, "enter", "Crate", "Floor"), 1);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(ContactEvents, CompoundBodyReportsTheTouchingChildAndItsBodyObject) {
  GameObject* cart = nullptr;
  world.Start([&](Scene& s) {
    Box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box(s, "Step", {2, 0.25f, 0}, {1, 0.5f, 1});
    cart = s.CreateObject("Cart");
    cart->transform().SetPosition({0, 1.5f, 0});
    AddBody(cart, false, true);
    Record(cart, log);
    Record(Box(s, "Left", {-0.5f, 1.0f, 0}, {1, 0.5f, 1}, 0, cart), log);  // lands with Right
    Record(Box(s, "Right", {2.0f, 1.5f, 0}, {1, 0.5f, 1}, 0, cart), log);
  });
  world.Seconds(1.5);
  EXPECT_EQ(Count(log, "enter", "Right", "Step"), 1);
  EXPECT_EQ(Count(log, "enter", "Left", "Floor"), 1);
  EXPECT_EQ(Count(log, "enter", "Right", "Floor"), 0);
  EXPECT_EQ(Count(log, "enter", "Cart", "Step"), 1);  // the body's object hears its children
  EXPECT_EQ(physics().bodyCount(), 1u);
}

}  // namespace
}  // namespace horde::test
