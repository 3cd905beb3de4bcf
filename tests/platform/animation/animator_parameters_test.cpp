/*
 * Checks how parameters are written, read, damped and tested by transitions. Most tests share one
 * small controller and look at parameters and current state after a few frames; the condition test
 * builds a new two-state controller for every case. Triggers get the closest look, because they
 * keep their value across frames until a transition uses them up, while the other kinds simply
 * hold what was last set.
 */
#include <cmath>

#include "animator_fixture.h"

namespace horde {
namespace {

using B = ControllerBuilder;

struct ParameterTest : AnimatorTest {
  // Idle -(Attack)-> Attack (0.5 s) -(exit)-> Idle; any state -(Die)-> Die, never re-entered.
  const AnimatorController* Zombieish() {
    B b("zombieish");
    // Mode gets a default other than zero, so that reading it back unset proves the default was
    // applied.
    b.Trigger("Attack").Trigger("Die").Float("MoveSpeed").Bool("IsMoving").Int("Mode", 2);
    b.Layer("Base").State("Idle", 1.0f, true).State("Attack", 0.5f).State("Die", 1.0f);
    b.Transition("Idle", "Attack", {B::If("Attack")}, 0.0f);
    b.ExitTransition("Attack", "Idle", 1.0f, 0.0f);
    // Without a further argument the transition does not fire while Die is already current.
    b.AnyTransition("Die", {B::If("Die")}, 0.0f);
    return Keep(b);
  }
};

TEST_F(ParameterTest, TriggerStaysSetUntilATransitionConsumesIt) {
  StartRig(Zombieish());
  anim->SetTrigger("Attack");
  world.Frames(1);
  EXPECT_TRUE(anim->IsInState(0, "Attack"));
  EXPECT_FALSE(anim->GetTrigger("Attack")) << "taking the transition consumes the trigger";

  // Set while attacking: nothing from Attack tests it, so it waits for the way back through Idle.
  anim->SetTrigger("Attack");
  // Ten frames are about 0.17 s, well inside the 0.5 s attack.
  world.Frames(10);
  EXPECT_TRUE(anim->IsInState(0, "Attack"));
  EXPECT_TRUE(anim->GetTrigger("Attack"));
  // The trigger clears only after Attack has run out and Idle has passed it on. The low normalized
  // time checked below tells the new attack from the old one still running.
  ASSERT_TRUE(world.FramesUntil([&] { return !anim->GetTrigger("Attack"); }, 60));
  EXPECT_TRUE(anim->IsInState(0, "Attack")) << "the waiting trigger started a second attack";
  EXPECT_LT(anim->GetNormalizedTime(0), 0.1f);

  // A reset trigger starts nothing.
  world.FramesUntil([&] { return anim->IsInState(0, "Idle"); }, 60);
  // Both calls come before the next frame, so no transition gets to see the trigger set.
  anim->SetTrigger("Attack");
  anim->ResetTrigger("Attack");
  world.Frames(3);
  EXPECT_TRUE(anim->IsInState(0, "Idle"));
}

TEST_F(ParameterTest, AnyStateTransitionDoesNotRestartItsOwnStateSoTheTriggerWaits) {
  StartRig(Zombieish());
  anim->SetTrigger("Die");
  world.Frames(1);
  EXPECT_TRUE(anim->IsInState(0, "Die"));
  world.Frames(5);
  // After about six frames the time is near 0.1. A restart would leave it at about two frames,
  // 0.03, so the comparison below would fail.
  float before = anim->GetNormalizedTime(0);
  anim->SetTrigger("Die");
  world.Frames(2);
  EXPECT_GT(anim->GetNormalizedTime(0), before) << "Die was not restarted";
  EXPECT_TRUE(anim->GetTrigger("Die"));
}

TEST_F(ParameterTest, ValuesReadBackAndHashedIdsAddressTheSameParameters) {
  StartRig(Zombieish());
  EXPECT_EQ(anim->GetInteger("Mode"), 2) << "defaults come from the controller";
  // The constexpr makes this a compile-time check too: Hash has to be usable in a constant
  // expression.
  static constexpr int kMoveSpeed = Animator::Hash("MoveSpeed");
  anim->SetFloat(kMoveSpeed, 0.6f);
  anim->SetBool("IsMoving", true);
  anim->SetInteger(Animator::Hash("Mode"), 5);
  EXPECT_FLOAT_EQ(anim->GetFloat("MoveSpeed"), 0.6f);
  EXPECT_TRUE(anim->GetBool(Animator::Hash("IsMoving")));
  EXPECT_EQ(anim->GetInteger("Mode"), 5);
  EXPECT_TRUE(anim->HasParameter("Attack"));
  EXPECT_FALSE(anim->HasParameter("Sprint"));
}

TEST_F(ParameterTest, UnknownNamesAndWrongKindsAreReportedOnceAndChangeNothing) {
  StartRig(Zombieish());
  // Repeated so that the line count below can tell one report per name from one report per call.
  for (int i = 0; i < 3; ++i) anim->SetBool("Sprint", true);
  anim->SetBool("MoveSpeed", true);  // a float, not a bool
  anim->SetFloat("IsMoving", 3.0f);
  EXPECT_FALSE(anim->GetBool("Sprint"));
  EXPECT_FLOAT_EQ(anim->GetFloat("MoveSpeed"), 0.0f);
  EXPECT_FALSE(anim->GetBool("IsMoving"));
  int sprintLines = 0;
  for (const auto& line : Log::Captured())
    if (line.find("'Sprint'") != std::string::npos) ++sprintLines;
  EXPECT_EQ(sprintLines, 1);
  EXPECT_TRUE(Log::CapturedContains("parameter 'MoveSpeed' is a float, not a bool"));
}

// A critically damped approach covers 1 - (1 + 2)e^-2 (about 59 %) of the way in dampTime and 95 %
// in about 2.37 dampTime, never overshooting.
TEST_F(ParameterTest, DampedFloatReachesTheTargetAtTheExpectedRate) {
  StartRig(Zombieish());
  const float dt = 1.0f / 60.0f;
  for (float dampTime : {0.1f, 0.3f, 1.0f}) {
    SCOPED_TRACE(dampTime);
    // The undamped overload puts the value back to 0, so each damping time covers the same
    // distance from 0 to 2.
    anim->SetFloat("MoveSpeed", 0.0f);
    float previous = 0.0f;
    // Three damping times, enough to get past the last checkpoint at 2.6. For 0.1 s that is 18
    // frames.
    const int frames = static_cast<int>(std::lround(3.0f * dampTime / dt));
    for (int i = 1; i <= frames; ++i) {
      anim->SetFloat("MoveSpeed", 2.0f, dampTime, dt);
      const float v = anim->GetFloat("MoveSpeed");
      ASSERT_GE(v, previous);
      ASSERT_LE(v, 2.0f);
      previous = v;
      const float t = i * dt;
      // Half a frame either way selects the single frame nearest the checkpoint, without comparing
      // floats for equality. With 0.1 s it is frame 6.
      if (std::fabs(t - dampTime) < dt / 2) {
        // The target is 2, so v / 2 is the share covered: 1 - 3e^-2 is about 0.594, or a value
        // near 1.19.
        EXPECT_NEAR(v / 2.0f, 1.0f - 3.0f * std::exp(-2.0f), 0.02f);
      }
      // The curve gives 1 - 5e^-4, about 0.91, at this point, so an approach that is too fast
      // fails here.
      if (std::fabs(t - 2.0f * dampTime) < dt / 2) {
        EXPECT_LT(v / 2.0f, 0.95f);
      }
      // Here it gives 1 - 6.2e^-5.2, about 0.97, so one that is too slow fails here. 15.6 frames
      // for 0.1 s lands on frame 16.
      if (std::fabs(t - 2.6f * dampTime) < dt / 2) {
        EXPECT_GT(v / 2.0f, 0.95f);
      }
    }
  }
  anim->SetFloat("MoveSpeed", 1.0f, 0.0f, dt);
  EXPECT_FLOAT_EQ(anim->GetFloat("MoveSpeed"), 1.0f) << "no damping time sets at once";
  anim->SetFloat("MoveSpeed", 5.0f, 0.2f, 0.0f);
  EXPECT_FLOAT_EQ(anim->GetFloat("MoveSpeed"), 1.0f) << "no time passing changes nothing";
}

// One row of the table: values for all three parameters and whether the transition should be
// taken. Only the value of the kind the condition tests matters; the others stay at zero or false.
struct ConditionCase {
  AnimatorCondition condition;
  bool boolValue;
  float floatValue;
  int intValue;
  bool taken;
};

TEST_F(ParameterTest, ConditionModesOnEachParameterKind) {
  // Numeric modes are tried at the threshold as well: 0.5 is neither greater nor less than 0.5, so
  // both comparisons are strict.
  const ConditionCase cases[] = {
      {B::If("Flag"), true, 0, 0, true},
      {B::If("Flag"), false, 0, 0, false},
      {B::IfNot("Flag"), false, 0, 0, true},
      {B::IfNot("Flag"), true, 0, 0, false},
      {B::Greater("Speed", 0.5f), false, 0.6f, 0, true},
      {B::Greater("Speed", 0.5f), false, 0.5f, 0, false},
      {B::Less("Speed", 0.5f), false, 0.4f, 0, true},
      {B::Less("Speed", 0.5f), false, 0.5f, 0, false},
      {B::Greater("Count", 2), false, 0, 3, true},
      {B::Greater("Count", 2), false, 0, 2, false},
      {B::Equals("Count", 2), false, 0, 2, true},
      {B::Equals("Count", 2), false, 0, 3, false},
      {B::NotEqual("Count", 2), false, 0, 3, true},
      {B::NotEqual("Count", 2), false, 0, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition.parameter + " mode " + std::to_string(static_cast<int>(c.condition.mode)));
    B b;
    b.Bool("Flag").Float("Speed").Int("Count");
    b.State("A", 1.0f, true).State("B");
    b.Transition("A", "B", {c.condition}, 0.0f);
    // The fixture owns every controller it builds until the test ends, so the raw pointer given to
    // the animator outlives this pass of the loop.
    const AnimatorController* ctrl = Keep(b);
    StartRig(ctrl);
    anim->SetBool("Flag", c.boolValue);
    anim->SetFloat("Speed", c.floatValue);
    anim->SetInteger("Count", c.intValue);
    // B has no way out, so a transition taken in either frame still shows here.
    world.Frames(2);
    EXPECT_EQ(anim->IsInState(0, "B"), c.taken);
  }
}

}  // namespace
}  // namespace horde
