/*
 * Covers how states are entered, blended, layered, paused and carried over to another controller.
 * Tests describe states with constant poses on the arm, so the arm's position or yaw reveals which
 * states contribute and by how much; entry behaviours write to a journal as "label@layer". Frames
 * last 1/60 s, and the frame in which a state is entered shows it at its starting time, so a blend
 * of 30 frames needs one frame more. Calls such as Play take effect on the state at once, while
 * entry behaviours wait for the next update.
 */
#include "animator_fixture.h"

namespace horde {
namespace {

using B = ControllerBuilder;
using Journal = std::vector<std::string>;

struct StateTest : AnimatorTest {};

TEST_F(StateTest, BehaviourEntryRunsOnEveryEntryTwiceInARowGivesTwoCalls) {
  B b;
  b.Trigger("Go");
  b.Layer("Base").State("Idle", 1.0f, true);
  // Fire sits on the second layer, so its entries read "fire@1".
  b.Layer("Overlay").State("Empty").State("Fire", 0.2f).Behaviour("EntryProbe", {{"label", "fire"}});
  b.ExitTransition("Fire", "Empty", 1.0f, 0.0f);
  // The last argument lets the transition fire while Fire is already current, which the trigger
  // below relies on.
  b.AnyTransition("Fire", {B::If("Go")}, 0.05f, true);
  StartRig(Keep(b));
  world.Frames(1);
  // No layer is given, so the state has to be found by name on the overlay layer.
  anim->Play("Fire");
  world.Frames(1);
  anim->Play("Fire");
  world.Frames(1);
  EXPECT_EQ(entries, (Journal{"fire@1", "fire@1"}));
  anim->CrossFade("Fire", 0.05f, 1);
  world.Frames(1);
  anim->SetTrigger("Go");
  world.Frames(1);
  EXPECT_EQ(entries.size(), 4u) << "a cross-fade and a transition into the state are entries too";
  EXPECT_TRUE(anim->IsInTransition(1));
  EXPECT_EQ(anim->GetNextStateName(1), "Fire");
}

TEST_F(StateTest, EntryStatesRunTheirBehavioursAtTheFirstUpdate) {
  B b;
  b.State("Idle", 1.0f, true).Behaviour("EntryProbe", {{"label", "idle"}});
  StartRig(Keep(b));
  // Starting the scene alone runs no entry behaviour; the first frame does.
  EXPECT_TRUE(entries.empty());
  world.Frames(1);
  EXPECT_EQ(entries, Journal{"idle@0"});
}

TEST_F(StateTest, CrossFadeBlendsThePoseFromTheOldStateToTheNewOneWithoutTouchingScale) {
  B b;
  b.State("A", 1.0f, true).Track("Arm", Hold(0.0f, 0.0f));
  b.State("B", 1.0f, true).Track("Arm", Hold(1.0f, 90.0f));
  StartRig(Keep(b));
  world.Frames(1);
  arm->transform().SetLocalScale(Vec3{0.0f});  // a part shot off stays shrunk
  EXPECT_NEAR(ArmX(), 0.0f, 1e-5f);
  // The length is in seconds here, not a fraction of the destination: 0.5 s is 30 frames.
  anim->CrossFadeInFixedTime("B", 0.5f);
  world.Frames(1);  // the entry frame starts the blend
  for (int i = 1; i <= 30; ++i) {
    world.Frames(1);
    // The blend is linear, so frame 15 gives 0.5, which puts x at 0.5 and the yaw at 45 degrees.
    const float f = i / 30.0f;
    if (i == 15) {
      EXPECT_NEAR(ArmX(), 0.5f, 1e-3f);
      EXPECT_NEAR(ArmYaw(), 45.0f, 0.5f);
      EXPECT_TRUE(anim->IsInState(0, "A")) << "the state being left stays current until the blend ends";
    }
    ASSERT_NEAR(ArmX(), f, 1e-3f) << "frame " << i;
  }
  EXPECT_TRUE(anim->IsInState(0, "B"));
  EXPECT_FALSE(anim->IsInTransition(0));
  EXPECT_NEAR(ArmYaw(), 90.0f, 0.1f);
  // Compared exactly, since the blend must not write scale at all.
  EXPECT_EQ(arm->transform().localScale(), Vec3{0.0f});
}

TEST_F(StateTest, NormalizedCrossFadeLastsAFractionOfTheDestinationAndStartsAtTheOffset) {
  B b;
  b.State("A", 1.0f, true).State("B", 2.0f);
  StartRig(Keep(b));
  world.Frames(1);
  // The length is 0.25 of B's 2 s, and B starts from its middle.
  anim->CrossFade("B", 0.25f, 0, 0.5f);  // 0.5 s of blend
  world.Frames(1);
  EXPECT_FLOAT_EQ(anim->GetNextNormalizedTime(0), 0.5f);
  // With the entry frame this makes 29 frames of blending, one short of the 30 that end it.
  world.Frames(29);
  EXPECT_TRUE(anim->IsInTransition(0));
  world.Frames(1);
  EXPECT_TRUE(anim->IsInState(0, "B"));
  // B keeps playing during the blend: 0.5 s of its 2 s adds 0.25 to the offset.
  EXPECT_NEAR(anim->GetNormalizedTime(0), 0.5f + 0.25f, 1e-3f);
}

TEST_F(StateTest, HigherLayerOverridesByItsWeightOnlyWhereItsStatesAnimate) {
  B b;
  b.Layer("Base").State("Idle", 1.0f, true).Track("Arm", Hold(1.0f, 0.0f));
  b.Layer("Upper", 0.5f).State("Empty").State("Raise", 1.0f, true).Track("Arm", Hold(3.0f, 0.0f), true, false);
  StartRig(Keep(b));
  world.Frames(1);
  EXPECT_NEAR(ArmX(), 1.0f, 1e-5f) << "an empty state on the upper layer leaves the base pose";
  anim->Play("Raise", anim->GetLayerIndex("Upper"));
  world.Frames(1);
  // Half the way from the base pose to the upper one: 1 + (3 - 1) * 0.5 = 2.
  EXPECT_NEAR(ArmX(), 2.0f, 1e-5f);
  anim->SetLayerWeight(1, 1.0f);
  world.Frames(1);
  EXPECT_NEAR(ArmX(), 3.0f, 1e-5f);
  EXPECT_EQ(anim->GetLayerIndex("Nope"), -1);
}

TEST_F(StateTest, KeysInterpolateAndPartsNoStateAnimatesKeepTheirRestPose) {
  B b;
  b.State("Walk", 1.0f, true)
      .Track("Arm", {PoseKey{0.0f, Vec3{0.0f}, Quat{1, 0, 0, 0}}, PoseKey{0.5f, Vec3{2.0f, 0, 0}, Quat{1, 0, 0, 0}},
                     PoseKey{1.0f, Vec3{0.0f}, Quat{1, 0, 0, 0}}});
  b.State("Rest");
  StartRig(Keep(b));
  // Set before the first frame so that it is in place when the rest pose is taken; after that Walk
  // drives the position.
  arm->transform().SetLocalPosition(Vec3{5.0f, 0, 0});  // the rig's rest pose
  world.Frames(1);
  world.Frames(15);  // a quarter of the cycle
  // 0.25 s lies halfway between the keys at 0 and 0.5, so x is halfway from 0 to 2.
  EXPECT_NEAR(ArmX(), 1.0f, 1e-3f);
  anim->Play("Rest");
  world.Frames(1);
  EXPECT_NEAR(ArmX(), 5.0f, 1e-5f) << "a state that does not animate the arm shows its rest pose";
}

TEST_F(StateTest, BlendStatePicksBetweenMotionsByItsParameter) {
  B b;
  b.Float("MoveSpeed");
  b.State("Walk", 1.0f, true).BlendBy("MoveSpeed");
  b.Motion(0.0f).Track("Arm", Hold(0.0f)).Motion(0.3f).Track("Arm", Hold(3.0f)).Motion(1.0f).Track("Arm", Hold(10.0f));
  StartRig(Keep(b));
  struct Case {
    float speed, x;
  };
  // Values outside the motions' range hold the nearest end: -1 gives 0 and 2 gives 10. Between
  // them the neighbours mix by distance, so 0.65, midway from 0.3 to 1, gives 3 + 0.5 * 7 = 6.5.
  for (Case c : {Case{-1.0f, 0.0f}, Case{0.15f, 1.5f}, Case{0.3f, 3.0f}, Case{0.65f, 6.5f}, Case{2.0f, 10.0f}}) {
    anim->SetFloat("MoveSpeed", c.speed);
    world.Frames(1);
    EXPECT_NEAR(ArmX(), c.x, 1e-4f) << "MoveSpeed " << c.speed;
  }
}

TEST_F(StateTest, DisabledAnimatorLeavesThePoseAlone) {
  B b;
  b.State("Idle", 1.0f, true).Track("Arm", Hold(1.0f));
  StartRig(Keep(b));
  world.Frames(1);
  anim->SetEnabled(false);
  arm->transform().SetLocalPosition(Vec3{7.0f, 0, 0});  // physics takes over
  world.Frames(5);
  EXPECT_NEAR(ArmX(), 7.0f, 1e-6f);
  // The state's clock has to stand still as well, not only the pose.
  const float t = anim->GetNormalizedTime(0);
  world.Frames(5);
  EXPECT_FLOAT_EQ(anim->GetNormalizedTime(0), t);
}

TEST_F(StateTest, ReactivationStartsAgainFromTheEntryStatesWithDefaultParameters) {
  B b;
  b.Bool("IsMoving").Float("HP", 1.0f);
  b.State("Idle", 1.0f, true).Behaviour("EntryProbe", {{"label", "idle"}}).State("Walk", 1.0f, true);
  b.Transition("Idle", "Walk", {B::If("IsMoving")}, 0.0f);
  StartRig(Keep(b));
  anim->SetBool("IsMoving", true);
  // HP differs from its default of 1, so the later check can tell a reset from a value left alone.
  anim->SetFloat("HP", 0.2f);
  world.Frames(3);
  ASSERT_TRUE(anim->IsInState(0, "Walk"));
  rig->SetActive(false);
  world.Frames(2);
  rig->SetActive(true);
  // Checked before any frame runs: state and parameters are reset by the activation itself, while
  // the entry behaviour waits for the next update.
  EXPECT_TRUE(anim->IsInState(0, "Idle"));
  EXPECT_FALSE(anim->GetBool("IsMoving"));
  EXPECT_FLOAT_EQ(anim->GetFloat("HP"), 1.0f);
  world.Frames(1);
  EXPECT_EQ(entries, (Journal{"idle@0", "idle@0"}));
}

TEST_F(StateTest, SwappingTheControllerKeepsParametersByNameAndStatesThatExistInBoth) {
  B a("arms");
  a.Float("Aiming").Bool("Reloading").Int("Shots");
  a.Layer("Base").State("Idle", 1.0f, true);
  a.Layer("Layer Actions").State("Default").State("Reload", 2.0f);
  a.Layer("Layer Overlay").State("Default").State("Fire", 0.5f);
  B g("arms_gun");
  // Extra exists only here, so after the swap it has to show its own default.
  g.Float("Aiming").Float("Reloading").Float("Extra", 4.0f);  // Reloading changes kind: not kept
  g.Layer("Base").State("Idle", 1.0f, true);
  // The two upper layers trade places compared with the first controller, so matching by index
  // would put Reload on the wrong layer.
  g.Layer("Layer Overlay").State("Default").State("Fire Empty");
  g.Layer("Layer Actions").State("Default").State("Reload", 2.0f);
  const AnimatorController* first = Keep(a);
  const AnimatorController* second = Keep(g);
  StartRig(first);
  anim->SetFloat("Aiming", 0.7f);
  anim->SetBool("Reloading", true);
  anim->Play("Reload", anim->GetLayerIndex("Layer Actions"));
  anim->Play("Fire", anim->GetLayerIndex("Layer Overlay"));
  // About 0.5 s, which leaves Reload near a quarter of its 2 s, a time that a restart could not
  // produce.
  world.Frames(31);
  const float reloadTime = anim->GetNormalizedTime(1);
  anim->SetController(second);
  EXPECT_EQ(anim->GetController(), second);
  EXPECT_FLOAT_EQ(anim->GetFloat("Aiming"), 0.7f);
  // The bool was true; it is not converted to 1 but replaced by the float's default.
  EXPECT_FLOAT_EQ(anim->GetFloat("Reloading"), 0.0f);
  EXPECT_FLOAT_EQ(anim->GetFloat("Extra"), 4.0f);
  const int actions = anim->GetLayerIndex("Layer Actions");
  EXPECT_EQ(actions, 2);
  EXPECT_TRUE(anim->IsInState(actions, "Reload")) << "layers match by name";
  EXPECT_FLOAT_EQ(anim->GetNormalizedTime(actions), reloadTime);
  EXPECT_TRUE(anim->IsInState(anim->GetLayerIndex("Layer Overlay"), "Default")) << "Fire is gone: entry state";
}

TEST_F(StateTest, UnscaledAnimatorKeepsRunningAtTimeScaleZeroAndScaledOneStops) {
  B b;
  b.State("Pulse", 1.0f, true);
  const AnimatorController* ctrl = Keep(b);
  StartRig(ctrl);
  Animator* scaled = anim;
  Animator* unscaled = nullptr;
  // A second animator in the same scene shares the controller, so the unscaled setting is the only
  // difference that matters.
  GameObject* other = world.scene().CreateObject("UI");
  unscaled = other->AddComponent<Animator>();
  unscaled->controller = ctrl;
  unscaled->SetUnscaled(true);
  world.Frames(2);
  // The time scale is global, so it has to be put back at the end or later tests would run with
  // stopped time.
  Time::SetTimeScale(0.0f);
  const float s0 = scaled->GetNormalizedTime(0);
  const float u0 = unscaled->GetNormalizedTime(0);
  world.Frames(30);
  EXPECT_FLOAT_EQ(scaled->GetNormalizedTime(0), s0);
  // 30 frames of real time are 0.5 s, half of the 1 s state.
  EXPECT_NEAR(unscaled->GetNormalizedTime(0) - u0, 0.5f, 1e-3f);
  Time::SetTimeScale(1.0f);
}

TEST_F(StateTest, UnknownStateIsReportedAndChangesNothing) {
  B b;
  b.State("Idle", 1.0f, true);
  StartRig(Keep(b));
  // This controller has a single layer, so the layer does not exist either; the call is still
  // reported with the index given.
  anim->Play("Hit Head", 1);
  anim->CrossFade("Nowhere", 0.1f);
  EXPECT_TRUE(anim->IsInState(0, "Idle"));
  EXPECT_TRUE(Log::CapturedContains("no state 'Hit Head' on layer 1"));
  EXPECT_TRUE(Log::CapturedContains("no state 'Nowhere'"));
}

}  // namespace
}  // namespace horde
