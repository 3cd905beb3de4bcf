/*
 * Drives an animator through hand-picked time steps and compares the calls a probe recorded with
 * the events that should have fired. Each test builds a controller, starts the rig with it and
 * then steps time, either with Update for exact amounts or with world frames of 1/60 s. Event
 * times are fractions of the state's length, so 0.5 in a 2 s state comes after 1 s.
 */
#include "animator_fixture.h"

namespace horde {
namespace {

using B = ControllerBuilder;
using Calls = std::vector<std::string>;

struct EventTest : AnimatorTest {
  const AnimatorController* Looping() {
    B b("looping");
    b.State("Idle", 1.0f, true);
    // Added out of time order on purpose, so the order of the recorded calls shows that firing
    // follows the event times.
    b.State("Swing", 1.0f, true).Event(0.75f, "Pong").Event(0.25f, "Ping").Event(0.0f, "Say");
    return Keep(b);
  }
  const AnimatorController* Once() {
    B b("once");
    b.State("Idle", 1.0f, true);
    b.State("Reload", 2.0f)
        .Event(0.0f, "Ping")
        .EventInt(0.5f, "Count", 30)
        .EventFloat(0.6f, "Scale", 0.25f)
        .EventString(1.0f, "Say", "done");
    return Keep(b);
  }
};

TEST_F(EventTest, PlayFromTheStartFiresTheEventsAtTimeZeroInTheNextUpdate) {
  StartRig(Once());
  anim->Play("Reload");
  EXPECT_TRUE(anim->IsInState(0, "Reload")) << "Play switches at once";
  EXPECT_TRUE(probe->calls.empty()) << "events wait for the animator phase";
  // A step of zero is enough: entering at time 0 counts as reaching the event there.
  anim->Update(0.0f);
  EXPECT_EQ(probe->calls, Calls{"Ping"});
}

TEST_F(EventTest, LongFrameFiresEveryPassedEventOnceInTimeOrderWithItsArgument) {
  StartRig(Once());
  anim->Play("Reload");
  anim->Update(0.0f);
  // 5 s is 2.5 lengths of this 2 s state, which does not loop, so each event may fire once only.
  anim->Update(5.0f);  // jumps far past the end
  anim->Update(1.0f);
  EXPECT_EQ(probe->calls, (Calls{"Ping", "Count:30", "Scale:0.25", "Say:done"}));
}

TEST_F(EventTest, LoopingStateFiresEachEventOncePerCycleAcrossLongFrames) {
  StartRig(Looping());
  anim->Play("Swing", 0, 0.1f);  // entered after time 0: that event waits for the next cycle
  anim->Update(0.0f);
  EXPECT_TRUE(probe->calls.empty());
  anim->Update(2.3f);  // 0.1 -> 2.4
  // The step passes 0.25, 0.75, 1.0, 1.25, 1.75, 2.0 and 2.25, which gives seven calls.
  EXPECT_EQ(probe->calls, (Calls{"Ping", "Pong", "Say:", "Ping", "Pong", "Say:", "Ping"}));
  probe->calls.clear();
  for (int i = 0; i < 60; ++i) anim->Update(1.0f / 60.0f);  // 2.4 -> 3.4 in small steps
  EXPECT_EQ(probe->calls, (Calls{"Pong", "Say:", "Ping"}));
}

TEST_F(EventTest, PlayingTheCurrentStateAgainIsANewEntry) {
  StartRig(Once());
  anim->Play("Reload");
  // 70 frames are about 1.17 s, short of the event at 0.6, which is due at 1.2 s.
  world.Frames(70);  // past the event at 0.5 (1 s of a 2 s state)
  ASSERT_EQ(probe->calls, (Calls{"Ping", "Count:30"}));
  anim->Play("Reload");
  world.Frames(1);
  EXPECT_EQ(probe->calls, (Calls{"Ping", "Count:30", "Ping"}));
  EXPECT_LT(anim->GetNormalizedTime(0), 0.01f);
}

TEST_F(EventTest, EventsReachOnlyTheComponentsOfTheAnimatorsOwnObject) {
  EventProbe* second = nullptr;
  EventProbe* child = nullptr;
  const AnimatorController* ctrl = Once();
  StartRig(ctrl);
  second = rig->AddComponent<EventProbe>();
  child = arm->AddComponent<EventProbe>();
  anim->Play("Reload");
  world.Frames(1);
  EXPECT_EQ(probe->calls, Calls{"Ping"});
  EXPECT_EQ(second->calls, Calls{"Ping"});
  EXPECT_TRUE(child->calls.empty());
}

TEST_F(EventTest, EventWithoutReceiverIsReportedOnce) {
  B b;
  b.State("Idle", 0.1f, true).Event(0.5f, "OnNobodyListens");
  StartRig(Keep(b));
  // Half a second runs through the 0.1 s loop about five times, so the event comes up repeatedly.
  world.Frames(30);
  int lines = 0;
  for (const auto& line : Log::Captured())
    if (line.find("OnNobodyListens") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

// Hides its own object from an event: later events of that frame must not run.
class HideOnPing : public Component {
  HORDE_COMPONENT(HideOnPing, Component)
 public:
  int pongs = 0;
  void Ping() { gameObject().SetActive(false); }
  void Pong() { ++pongs; }
};
HORDE_DEFINE_COMPONENT(HideOnPing)
void HideOnPing::Describe(TypeBuilder<HideOnPing>& b) {
  b.Op("Ping", &HideOnPing::Ping).Op("Pong", &HideOnPing::Pong);
}

TEST_F(EventTest, AnEventThatHidesTheObjectStopsTheRestOfThatFramesEvents) {
  B b;
  b.State("Idle", 1.0f).Event(0.1f, "Ping").Event(0.2f, "Pong");
  StartRig(Keep(b));
  auto* hider = rig->AddComponent<HideOnPing>();
  anim->Update(0.0f);
  // One step passes both 0.1 and 0.2, so Pong is already due when Ping hides the object.
  anim->Update(0.5f);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_EQ(hider->pongs, 0);
}

}  // namespace
}  // namespace horde
