// Pairs nobody hears: two bodies the simulation does not move make contacts only for their
// events, so a pair where neither side has a contact hook caring about the other's layer is
// never looked at, nor is a trigger overlap without trigger hooks on either side. Everything that
// is heard, and everything the solver needs (a dynamic body), still touches. Compound bodies
// against box triggers are answered from their parts' boxes and report every part.
#include "physics_fixture.h"

namespace horde::test {
namespace {

// A recorder whose contact hook cares only about some layers.
class PickyRecorder : public Recorder {
  HORDE_COMPONENT(PickyRecorder, Recorder)
 public:
  unsigned layers = 0;
  unsigned ContactLayers() const override { return layers; }
};
HORDE_DEFINE_COMPONENT(PickyRecorder)
void PickyRecorder::Describe(TypeBuilder<PickyRecorder>&) {}

// A component with no hooks at all, as most of an enemy part's components are.
class Deaf : public Component {
  HORDE_COMPONENT(Deaf, Component)
};
HORDE_DEFINE_COMPONENT(Deaf)
void Deaf::Describe(TypeBuilder<Deaf>&) {}

using UnheardPairs = PhysicsTest;

enum class Kind { Static, Kinematic, Dynamic };
constexpr unsigned kAll = ~0u;
constexpr unsigned kNone = 0;  // no hook at all

struct Side {
  Kind kind;
  int layer;
  unsigned hears;  // kNone: no recorder; otherwise the layers its recorder cares about
};

struct PairCase {
  const char* name;
  Side a, b;
  bool touches;  // events delivered and the pair remembered
};

void Build(Scene& s, const char* name, const Vec3& at, const Side& side, std::vector<Event>& log) {
  GameObject* g = Box(s, name, at, {1, 1, 1}, side.layer);
  g->AddComponent<Deaf>();
  if (side.kind != Kind::Static) AddBody(g, side.kind == Kind::Kinematic);
  if (side.hears == kAll) {
    Record(g, log);
  } else if (side.hears != kNone) {
    auto* r = g->AddComponent<PickyRecorder>();
    r->log = &log;
    r->layers = side.hears;
  }
}

TEST_F(UnheardPairs, OnlyPairsSomeoneHearsOrTheSolverNeedsTouch) {
  const PairCase cases[] = {
      {"limbs of two enemies", {Kind::Kinematic, 17, kNone}, {Kind::Kinematic, 17, kNone}, false},
      {"a limb on the ground", {Kind::Kinematic, 17, kNone}, {Kind::Static, 0, kNone}, false},
      {"a hook hearing everything", {Kind::Kinematic, 17, kAll}, {Kind::Kinematic, 17, kNone}, true},
      {"a hook hearing the other's layer", {Kind::Kinematic, 17, 1u << 22}, {Kind::Kinematic, 22, kNone}, true},
      {"the other side hearing this layer", {Kind::Kinematic, 17, kNone}, {Kind::Kinematic, 22, 1u << 17}, true},
      {"a hook hearing other layers only", {Kind::Kinematic, 17, 1u << 15}, {Kind::Kinematic, 22, kNone}, false},
      {"a picky hook against the ground", {Kind::Kinematic, 17, 1u << 15}, {Kind::Static, 0, kNone}, false},
      {"a dynamic body nobody hears", {Kind::Dynamic, 17, kNone}, {Kind::Static, 0, kNone}, true},
      {"a dynamic body against a limb", {Kind::Dynamic, 17, 1u << 15}, {Kind::Kinematic, 17, kNone}, true},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    Physics::SetGravity({0, 0, 0});  // the dynamic cases stay where they are
    world.Start([&](Scene& s) {
      Build(s, "A", {0, 0, 0}, c.a, log);
      Build(s, "B", {0.8f, 0, 0}, c.b, log);
    });
    world.Frames(3);
    EXPECT_EQ(physics().touchingPairCount(), c.touches ? 1u : 0u);
    // A pair that touches is delivered to every hook on it, picky or not.
    const int hooks = (c.a.hears != kNone ? 1 : 0) + (c.b.hears != kNone ? 1 : 0);
    EXPECT_EQ(static_cast<int>(log.size()), c.touches ? hooks : 0);
  }
}

TEST_F(UnheardPairs, DynamicPartsStillRestOnTheGroundNobodyHears) {
  // A dead enemy's part falls and lies on the ground, with no hook anywhere.
  GameObject* part = nullptr;
  world.Start([&](Scene& s) {
    Box(s, "Ground", {0, -0.5f, 0}, {20, 1, 20});
    part = Box(s, "Shin", {0, 2, 0}, {0.3f, 0.3f, 0.3f}, 17);
    part->AddComponent<Deaf>();
    AddBody(part, false, true);
  });
  world.Seconds(2.0);
  EXPECT_NEAR(part->transform().position().y, 0.15f, 0.03f);
}

TEST_F(UnheardPairs, AHookAddedLaterHearsAPairAlreadyOverlapping) {
  GameObject* a = nullptr;
  world.Start([&](Scene& s) {
    Build(s, "A", {0, 0, 0}, {Kind::Kinematic, 17, kNone}, log);
    Build(s, "B", {0.8f, 0, 0}, {Kind::Kinematic, 17, kNone}, log);
    a = s.Find("A");
  });
  world.Frames(3);
  ASSERT_TRUE(log.empty());
  Record(a, log);
  world.Frames(3);
  EXPECT_EQ(Count(log, "enter", "A", "B"), 1);
  EXPECT_EQ(physics().touchingPairCount(), 1u);
}

TEST_F(UnheardPairs, TriggerOverlapsNeedATriggerHookOnOneSide) {
  struct TriggerCase {
    const char* name;
    bool volumeHears, partHears;
  };
  const TriggerCase cases[] = {{"nobody", false, false}, {"the volume", true, false}, {"the part", false, true}};
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    world.Start([&](Scene& s) {
      GameObject* volume = Box(s, "Volume", {0, 0, 0}, {20, 20, 20}, 6);
      volume->GetComponent<BoxCollider>()->SetTrigger(true);
      if (c.volumeHears) Record(volume, log);
      GameObject* part = Box(s, "Part", {0, 0, 0}, {1, 1, 1}, 17);
      AddBody(part, true);
      if (c.partHears) Record(part, log);
    });
    world.Frames(3);
    const bool heard = c.volumeHears || c.partHears;
    EXPECT_EQ(physics().touchingPairCount(), heard ? 1u : 0u);
    EXPECT_EQ(Count(log, "trigger-enter", "Volume", "Part"), c.volumeHears ? 1 : 0);
    EXPECT_EQ(Count(log, "trigger-enter", "Part", "Volume"), c.partHears ? 1 : 0);
  }
}

// A limb of two boxes on one kinematic body (the upper arm and the forearm) against a box trigger,
// with the limb wholly inside, wholly outside, or across the trigger's face: each part is reported
// as it lies, and moving the limb out reports each part leaving.
TEST_F(UnheardPairs, CompoundPartsAgainstATriggerAreReportedOnePartAtATime) {
  struct CompoundCase {
    const char* name;
    float x;                  // where the limb's body stands; the trigger spans x in [-5, 5]
    bool upperIn, forearmIn;  // the upper arm sits at the body, the forearm 2 m further along x
  };
  const CompoundCase cases[] = {
      {"wholly inside", 0.0f, true, true},
      {"wholly outside", 20.0f, false, false},
      {"across the face", 4.0f, true, false},
      {"a part on the face", 4.9f, true, false},  // this part is left to the library's test
  };
  for (const CompoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    GameObject* limb = nullptr;
    world.Start([&](Scene& s) {
      GameObject* volume = Box(s, "Volume", {0, 0, 0}, {10, 10, 10}, 6);
      volume->GetComponent<BoxCollider>()->SetTrigger(true);
      Record(volume, log);
      limb = Box(s, "Upper", {c.x, 0, 0}, {0.5f, 0.5f, 0.5f}, 17);
      AddBody(limb, true);
      Box(s, "Forearm", {c.x + 2.0f, 0, 0}, {0.5f, 0.5f, 0.5f}, 17, limb);
    });
    world.Frames(3);
    EXPECT_EQ(Count(log, "trigger-enter", "Volume", "Upper"), c.upperIn ? 1 : 0);
    EXPECT_EQ(Count(log, "trigger-enter", "Volume", "Forearm"), c.forearmIn ? 1 : 0);
    log.clear();
    limb->transform().SetPosition({40, 0, 0});
    world.Frames(3);
    EXPECT_EQ(Count(log, "trigger-exit", "Volume", "Upper"), c.upperIn ? 1 : 0);
    EXPECT_EQ(Count(log, "trigger-exit", "Volume", "Forearm"), c.forearmIn ? 1 : 0);
  }
}

}  // namespace
}  // namespace horde::test
