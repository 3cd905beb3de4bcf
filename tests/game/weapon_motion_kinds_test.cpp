// The seven procedural motions on a real character rig: recoil follows the shot count of the
// burst (and resets with it), sway follows the look input scaled to length 1, the stance offset,
// leaning and lowering follow the arms' state, and the jump and landing curves follow the
// movement companion. Every motion drives one test pivot through stiff springs, so the pivot
// shows each motion's target once it has settled.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/log.h"
#include "weapon_kit/motion_applier.h"
#include "weapon_kit/motion_feel.h"
#include "weapon_kit/motion_kinds.h"
#include "weapon_kit/movement_behaviour.h"
#include "weapon_kit_test_rig.h"

namespace horde::test {
namespace {

class SwayScope : public TestScope {
  HORDE_COMPONENT(SwayScope, TestScope)
 public:
  // Set to 2 where TestScope answers 1, so a motion that ignored the scope's multiplier would give
  // half the expected sway.
  float sway = 2.0f;
  float GetSwayMultiplier() const override { return sway; }
};

class TestLowerWeapon : public LowerWeaponBehaviour {
  HORDE_COMPONENT(TestLowerWeapon, LowerWeaponBehaviour)
 public:
  bool lowered = false;
  bool IsLowered() const override { return lowered; }
};

class TestMovement : public MovementBehaviour {
  HORDE_COMPONENT(TestMovement, MovementBehaviour)
 public:
  // Starts at rest on the ground. The fields do not follow one another: a test that starts a jump
  // sets grounded, jumping and lastJumpTime itself.
  bool grounded = true, wasGrounded = true, jumping = false;
  float lastJumpTime = 0;
  bool IsCrouching() const override { return false; }
  float GetMultiplierSideways() const override { return 1; }
  float GetMultiplierBackwards() const override { return 1; }
  void Jump() override {}
  bool IsGrounded() const override { return grounded; }
  bool WasGrounded() const override { return wasGrounded; }
  bool IsJumping() const override { return jumping; }
  float GetLastJumpTime() const override { return lastJumpTime; }
};

HORDE_DEFINE_COMPONENT(SwayScope)
void SwayScope::Describe(TypeBuilder<SwayScope>&) {}
HORDE_DEFINE_COMPONENT(TestLowerWeapon)
void TestLowerWeapon::Describe(TypeBuilder<TestLowerWeapon>&) {}
HORDE_DEFINE_COMPONENT(TestMovement)
void TestMovement::Describe(TypeBuilder<TestMovement>&) {}

// Keys are pairs of time and value. The expectations below read the curve as a straight line:
// Line(0, 0, 4, -4) gives -1 at 1 and -2 at 2.
MotionCurve Line(float t0, float v0, float t1, float v1) {
  MotionCurve c;
  c.keys = {{t0, v0}, {t1, v1}};
  return c;
}
// A single key stands for the same value at whatever time it is read. Curve sets list x, y and z
// in that order, and Flat() fills the axes a test leaves still.
MotionCurve Flat(float v = 0) {
  MotionCurve c;
  c.keys = {{0, v}};
  return c;
}

// Critically damped and quick: settled to well under 1e-3 after a second.
const SpringSettings kStiff{40.0f, 400.0f, 1.0f, 1.0f};

// Lets negative targets be compared directly: a turn of -10 degrees may be read back from the
// transform as 350.
float Wrap(float degrees) {
  return math::WrapAngle(degrees);
}

// Holds the scene and the data the motions read. A test fills its curves first, then calls Start
// with the motions to add, then drives the character, the arms or the doubles, and lets the
// springs settle before it compares.
struct MotionKindsTest : ::testing::Test {
  TestWorld world{64};
  // Adds two floats that MakeArmsController does not define and that the leaning and offset tests
  // set. Prepare runs again because the controller was already prepared without them.
  std::unique_ptr<AnimatorController> controller = [] {
    auto c = MakeArmsController("motion_arms");
    for (const char* f : {"Leaning Input", "Alpha Action Offset"}) {
      AnimatorParameter p;
      p.name = f;
      p.type = AnimatorParameterType::Float;
      c->parameters.push_back(p);
    }
    std::string error;
    EXPECT_TRUE(c->Prepare(error)) << error;
    return c;
  }();
  KitRig rig;
  GameObject* pivot = nullptr;
  FeelManager* feelManager = nullptr;
  ItemAnimationData* itemData = nullptr;
  SwayScope* scope = nullptr;
  TestLowerWeapon* lower = nullptr;
  TestMovement* movement = nullptr;
  // The feel manager refers to this object, so a test sets up the feel by writing to its members.
  FeelPreset preset;

  // Call it from Start's callback, as pivot is null before that. The motion lands beside the
  // pivot's applier.
  template <class M>
  M* AddMotion() {
    M* m = pivot->AddComponent<M>();
    return m;
  }

  // Builds the rig with a pivot for the motions; `add` puts motions on it before the scene starts.
  void Start(const std::function<void()>& add) {
    world.Start([&](Scene& s) {
      rig.Build(s, controller.get());
      pivot = s.CreateObject("Pivot");
      pivot->AddComponent<MotionApplier>();
      feelManager = rig.character->gameObject().AddComponent<FeelManager>();
      feelManager->preset = AssetRef<FeelPreset>(&preset);
      // The item data sits on the first gun because that is the one EquipFirstGun puts in the
      // hands.
      itemData = rig.gunA->gameObject().AddComponent<ItemAnimationData>();
      auto* attachments = rig.gunA->gameObject().AddComponent<TestAttachments>();
      scope = rig.gunA->gameObject().AddComponent<SwayScope>();
      attachments->scope = scope;
      rig.gunA->attachments = attachments;
      lower = rig.character->gameObject().AddComponent<TestLowerWeapon>();
      movement = rig.character->gameObject().AddComponent<TestMovement>();
      // Comes last, so that the callback can wire a motion to what was built above.
      add();
    });
    // Runs frames until the gun is out, so motions can already have ticked when the test goes on.
    rig.EquipFirstGun(world);
  }
  template <class M>
  void WireCharacter(M* m) {
    m->characterBehaviour = Handle<CharacterBehaviour>(rig.character);
    m->inventoryBehaviour = Handle<InventoryBehaviour>(rig.inventory);
  }
  Vec3 Location() const { return pivot->transform().localPosition(); }
  Vec3 Angles() const {
    const Vec3 e = pivot->transform().localEulerAngles();
    return {Wrap(e.x), Wrap(e.y), Wrap(e.z)};
  }
  // Springs lag behind their target, so a resting pose is compared after this and not right after
  // a change.
  void Settle() { world.Seconds(1.0); }
};

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 2e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// ---- recoil ----

struct RecoilCase {
  const char* what;
  MotionType type;
  bool aiming;
  float perShot;  // settled z offset per shot of the burst
};

// GoogleTest finds this by argument-dependent lookup and prints the case's text in its messages
// instead of raw bytes.
void PrintTo(const RecoilCase& c, std::ostream* os) {
  *os << c.what;
}

class RecoilMotionTest : public MotionKindsTest, public ::testing::WithParamInterface<RecoilCase> {
 public:
  ACurves curves;
  RecoilData gunRecoil, cameraRecoil;
  RecoilMotion* recoil = nullptr;

  void SetUp() override {
    // The offset per shot is curve step * this multiplier * state multiplier: -1 * 0.1 * 0.5 =
    // -0.05 for the aiming gun and -1 * 0.1 * 2 = -0.2 for the camera.
    curves.locationMultiplier = 0.1f;
    curves.locationSpring = kStiff;
    // The curves are read at the shot count, not at seconds: z falls by 1 per shot up to the
    // fourth, and the x rotation below by 10 degrees per shot.
    curves.locationCurves = {Flat(), Flat(), Line(0, 0, 4, -4)};
    curves.rotationSpring = kStiff;
    curves.rotationCurves = {Line(0, 0, 4, -40), Flat(), Flat()};
    gunRecoil.standingState = AssetRef<ACurves>(&curves);
    gunRecoil.aimingState = AssetRef<ACurves>(&curves);
    gunRecoil.aimingStateMultiplier = 0.5f;
    cameraRecoil.standingState = AssetRef<ACurves>(&curves);
    cameraRecoil.standingStateMultiplier = 2.0f;
    Start([&] {
      recoil = AddMotion<RecoilMotion>();
      WireCharacter(recoil);
      recoil->motionType = GetParam().type;
      // Both sets of data are given in each case, so reading the wrong one for the motion type
      // gives a wrong offset.
      itemData->weaponRecoilData = AssetRef<RecoilData>(&gunRecoil);
      itemData->cameraRecoilData = AssetRef<RecoilData>(&cameraRecoil);
    });
  }
};

TEST_P(RecoilMotionTest, FollowsTheShotCountOfTheBurstAndResetsWithIt) {
  const RecoilCase& c = GetParam();
  // Settling first lets the character take up the aim before the burst. IsAiming is then asserted,
  // as the expected multiplier depends on it.
  rig.character->holdingButtonAim = c.aiming;
  Settle();
  ASSERT_EQ(rig.character->IsAiming(), c.aiming);
  ExpectNear(Location(), {0, 0, 0});

  rig.character->StartFiring(true);
  ASSERT_EQ(rig.character->GetShotsFired(), 1);
  Settle();
  ExpectNear(Location(), {0, 0, c.perShot});
  // Rotation curves have no multiplier of their own here: ten degrees a shot, by the state multiplier.
  EXPECT_NEAR(Angles().x, c.perShot * 100.0f, 0.05f);

  rig.character->StartFiring(true);
  ASSERT_EQ(rig.character->GetShotsFired(), 2);
  Settle();
  // A full second after the shot the offset still stands at the value for two shots, -0.2 for the
  // standing gun: it follows the count and does not fade with time.
  ExpectNear(Location(), {0, 0, 2 * c.perShot});

  // Passing false ends the burst, and both location and rotation go back to zero.
  rig.character->StartFiring(false);
  Settle();
  ExpectNear(Location(), {0, 0, 0});
  EXPECT_NEAR(Angles().x, 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Rigs, RecoilMotionTest,
                         ::testing::Values(RecoilCase{"gun standing", MotionType::Item, false, -0.1f},
                                           RecoilCase{"gun aiming", MotionType::Item, true, -0.05f},
                                           RecoilCase{"camera standing", MotionType::Camera, false, -0.2f}),
                         [](const auto& info) {
                           // Test names may not hold spaces, so the text in what cannot serve as
                           // one. The results are GunStanding, GunAiming and CameraStanding.
                           return std::string(info.param.type == MotionType::Item ? "Gun" : "Camera") +
                                  (info.param.aiming ? "Aiming" : "Standing");
                         });

TEST_F(MotionKindsTest, RecoilWithoutDataOrReferencesStaysStill) {
  RecoilMotion *noData = nullptr, *noRefs = nullptr;
  // Capture begins before Start, since Start runs frames and the report may come in one of them.
  Log::StartCapture();
  Start([&] {
    // One motion has its references but a gun without recoil data; the other has no references at
    // all.
    noData = AddMotion<RecoilMotion>();
    WireCharacter(noData);
    noRefs = AddMotion<RecoilMotion>();
  });
  rig.character->StartFiring(true);
  Settle();
  // Much tighter than the default tolerance: the pivot must not move at all, rather than come back
  // to rest.
  ExpectNear(Location(), {0, 0, 0}, 1e-6f);
  EXPECT_EQ(noData->curvesInUse, nullptr);
  // Missing references are reported once, not every frame.
  EXPECT_EQ(Log::CapturedCount("RecoilMotion on Pivot has missing references"), 1);
  Log::StopCapture();
}

// ---- sway ----

TEST_F(MotionKindsTest, SwayFollowsLookInputScaledToLengthOne) {
  SwayData sway;
  sway.springSettings = kStiff;
  sway.look.horizontal.locationMultiplier = 0.5f;
  // The location runs against the look: at 0.5 the curve gives -0.5, and times the multiplier 0.5
  // and the scope's 2 that makes x = -0.5. The yaw below runs with it: 5 * 2 = 10 degrees.
  sway.look.horizontal.locationCurves = {Line(-1, 1, 1, -1), Flat(), Flat()};
  sway.look.horizontal.rotationCurves = {Flat(), Line(-1, -10, 1, 10), Flat()};
  sway.look.vertical.locationCurves = {Flat(), Line(-1, -1, 1, 1), Flat()};
  preset.itemFeel.standing.swayData = AssetRef<SwayData>(&sway);
  Start([&] {
    auto* m = AddMotion<SwayMotion>();
    WireCharacter(m);
    m->feelManager = Handle<FeelManager>(feelManager);
    m->characterAnimator = Handle<Animator>(rig.arms);
  });
  struct Case {
    Vec2 look;
    Vec3 location;  // with the scope's sway multiplier 2
    float yaw;
  };
  // A look longer than 1 is scaled down, a shorter one is kept. (3, 4) has length 5 and becomes
  // (0.6, 0.8), so x = -0.6 * 0.5 * 2 = -0.6, y = 0.8 * 2 = 1.6 and yaw = 6 * 2 = 12.
  for (const Case& c : {Case{{0.5f, 0}, {-0.5f, 0, 0}, 10.0f}, Case{{3, 0}, {-1, 0, 0}, 20.0f},
                        Case{{3, 4}, {-0.6f, 1.6f, 0}, 12.0f}, Case{{0, 0}, {0, 0, 0}, 0.0f}}) {
    rig.character->OnLookToTG(Vec3(c.look, 0));
    Settle();
    SCOPED_TRACE(testing::Message() << "look " << c.look.x << ", " << c.look.y);
    ExpectNear(Location(), c.location);
    EXPECT_NEAR(Angles().y, c.yaw, 0.05f);
  }
}

TEST_F(MotionKindsTest, FeelStateFollowsTheArmsBools) {
  Start([] {});
  // Taken by reference because the test compares addresses of the states; those of a copy would
  // not match.
  const Feel& feel = preset.itemFeel;
  struct Case {
    bool running, aim, crouching;
    const FeelState* expected;
  };
  // The rows show the order of precedence: running beats aiming, aiming beats crouching, and
  // standing is what remains.
  for (const Case& c : {Case{false, false, false, &feel.standing}, Case{false, false, true, &feel.crouching},
                        Case{false, true, true, &feel.aiming}, Case{true, true, true, &feel.running}}) {
    // The bools are written straight to the animator and read back with no frame in between.
    rig.arms->SetBool("Running", c.running);
    rig.arms->SetBool("Aim", c.aim);
    rig.arms->SetBool("Crouching", c.crouching);
    EXPECT_EQ(&feel.GetState(*rig.arms), c.expected) << c.running << c.aim << c.crouching;
  }
  EXPECT_EQ(preset.GetFeel(MotionType::Camera), &preset.cameraFeel);
  EXPECT_EQ(preset.GetFeel(MotionType::Item), &preset.itemFeel);
}

// ---- stance offset ----

TEST_F(MotionKindsTest, OffsetFollowsTheStanceWithTheActionOffset) {
  for (FeelState* s : {&preset.itemFeel.standing, &preset.itemFeel.aiming, &preset.itemFeel.running}) {
    s->offset.springSettingsLocation = kStiff;
    s->offset.springSettingsRotation = kStiff;
  }
  // The stances differ in z by whole units, so the settled z shows which one was chosen.
  preset.itemFeel.standing.offset.offsetLocation = {0, 0, 1};
  preset.itemFeel.aiming.offset.offsetLocation = {0, 0, 2};
  preset.itemFeel.running.offset.offsetLocation = {0, 0, 3};
  preset.itemFeel.aiming.offset.offsetRotation = {0, 5, 0};
  Start([&] {
    auto* m = AddMotion<OffsetMotion>();
    WireCharacter(m);
    m->feelManager = Handle<FeelManager>(feelManager);
    m->characterAnimator = Handle<Animator>(rig.arms);
    itemData->itemOffsets.standingLocation = {0.1f, 0, 0};
    itemData->itemOffsets.aimingLocation = {0, 0.2f, 0};
    itemData->itemOffsets.aimingRotation = {0, 0, 4};
    itemData->itemOffsets.runningLocation = {0, -0.3f, 0};
    // Added in all three stances, scaled by the arms' float: 0.2 * 0.5 = 0.1, which is the .1 in
    // the expected z values.
    itemData->itemOffsets.actionLocation = {0, 0, 0.2f};
  });
  rig.arms->SetFloat("Alpha Action Offset", 0.5f);
  struct Case {
    const char* stance;
    bool aim, run;
    Vec3 location, angles;
  };
  // Feel offset, item offset and scaled action offset add up. Aiming gives (0, 0, 2) + (0, 0.2, 0)
  // + (0, 0, 0.1) = (0, 0.2, 2.1), and its angles (0, 5, 0) + (0, 0, 4) = (0, 5, 4).
  for (const Case& c : {Case{"standing", false, false, {0.1f, 0, 1.1f}, {0, 0, 0}},
                        Case{"aiming", true, false, {0, 0.2f, 2.1f}, {0, 5, 4}},
                        Case{"running", false, true, {0, -0.3f, 3.1f}, {0, 0, 0}}}) {
    // The stance is set through the character and not on the animator, so the test also covers the
    // way from the character to the arms.
    rig.character->holdingButtonAim = c.aim;
    rig.character->OnTryRunToTG(c.run);
    Settle();
    SCOPED_TRACE(c.stance);
    ExpectNear(Location(), c.location);
    ExpectNear(Angles(), c.angles, 0.05f);
  }
}

// ---- leaning and lowering ----

TEST_F(MotionKindsTest, LeaningReadsTheLeaningInputOnTheRigsCurves) {
  ACurves lean;
  lean.locationMultiplier = 0.3f;
  lean.locationSpring = kStiff;
  lean.rotationSpring = kStiff;
  lean.locationCurves = {Line(-1, -1, 1, 1), Flat(), Flat()};
  LeaningData leaning;
  leaning.itemStanding = AssetRef<ACurves>(&lean);  // the camera's curves stay missing
  LeaningMotion *item = nullptr, *camera = nullptr;
  GameObject* cameraPivot = nullptr;
  Start([&] {
    item = AddMotion<LeaningMotion>();
    WireCharacter(item);
    item->characterAnimator = Handle<Animator>(rig.arms);
    // The camera motion gets a pivot and an applier of its own, so that the item's offset cannot
    // hide what it does.
    cameraPivot = pivot->scene()->CreateObject("Camera Pivot");
    auto* applier = cameraPivot->AddComponent<MotionApplier>();
    camera = cameraPivot->AddComponent<LeaningMotion>();
    WireCharacter(camera);
    camera->characterAnimator = Handle<Animator>(rig.arms);
    camera->motionType = MotionType::Camera;
    camera->motionApplier = Handle<MotionApplier>(applier);
    itemData->leaningData = AssetRef<LeaningData>(&leaning);
  });
  rig.arms->SetFloat("Leaning Input", 1.0f);
  Settle();
  // The curve gives 1 at this input, times the multiplier 0.3. Further down, an input of -0.5
  // gives -0.5 * 0.3 = -0.15.
  ExpectNear(Location(), {0.3f, 0, 0});
  ExpectNear(cameraPivot->transform().localPosition(), {0, 0, 0}, 1e-6f);
  rig.arms->SetFloat("Leaning Input", -0.5f);
  Settle();
  ExpectNear(Location(), {-0.15f, 0, 0});
}

TEST_F(MotionKindsTest, LoweredMovesToTheLowerOffsetWhileLowered) {
  LowerData data;
  // The one set of springs given here, for both the location and the rotation.
  data.interpolation = kStiff;
  data.locationOffset = {0, -0.5f, 0};
  data.rotationOffset = {30, 0, 0};
  Start([&] {
    auto* m = AddMotion<LoweredMotion>();
    WireCharacter(m);
    m->lowerWeaponBehaviour = Handle<LowerWeaponBehaviour>(lower);
    itemData->lowerData = AssetRef<LowerData>(&data);
  });
  lower->lowered = true;
  Settle();
  ExpectNear(Location(), {0, -0.5f, 0});
  EXPECT_NEAR(Angles().x, 30.0f, 0.05f);
  lower->lowered = false;
  Settle();
  ExpectNear(Location(), {0, 0, 0});
}

// ---- jump and landing ----

TEST_F(MotionKindsTest, JumpPlaysTakeOffForAsManySecondsAsKeysThenFalls) {
  ACurves jumping, falling;
  for (ACurves* c : {&jumping, &falling}) {
    c->locationSpring = kStiff;
    c->rotationSpring = kStiff;
  }
  // The value is 1 throughout; the second key matters for its count. With a single key the
  // take-off would last 1 s, and the check at 1.5 s would already meet the falling curves.
  jumping.locationCurves = {Flat(), Line(0, 1, 1, 1), Flat()};  // two keys: the take-off lasts 2 s
  falling.locationCurves = {Flat(), Flat(-1), Flat()};
  preset.itemFeel.standing.jumpingCurves = AssetRef<ACurves>(&jumping);
  preset.itemFeel.standing.fallingCurves = AssetRef<ACurves>(&falling);
  Start([&] {
    auto* m = AddMotion<JumpMotion>();
    m->feelManager = Handle<FeelManager>(feelManager);
    m->movementBehaviour = Handle<MovementBehaviour>(movement);
    m->characterAnimator = Handle<Animator>(rig.arms);
  });
  Settle();
  ExpectNear(Location(), {0, 0, 0});
  movement->grounded = false;
  movement->jumping = true;
  // Set by hand to the current time, since the double's Jump does nothing; the time in the air is
  // counted from here.
  movement->lastJumpTime = static_cast<float>(Time::time());
  world.Seconds(1.5);  // 1.5 s after take-off: still the jumping curves
  ExpectNear(Location(), {0, 1, 0});
  world.Seconds(1.5);  // 3 s: falling
  ExpectNear(Location(), {0, -1, 0});
  movement->jumping = false;  // airborne without a jump: falling from the last take-off time
  world.Seconds(0.5);
  ExpectNear(Location(), {0, -1, 0});
  movement->grounded = true;
  Settle();
  ExpectNear(Location(), {0, 0, 0});
}

TEST_F(MotionKindsTest, LandPlaysTheLandingCurvesFromTouchDown) {
  ACurves landing;
  landing.locationSpring = kStiff;
  landing.rotationSpring = kStiff;
  MotionCurve dip;
  // Stays at -1 for 1.5 s and is back at 0 by 1.6 s, so 1.2 s after touch-down the pivot is still
  // down and after 2.4 s it is up again.
  dip.keys = {{0, -1}, {1.5f, -1}, {1.6f, 0}};
  landing.locationCurves = {Flat(), dip, Flat()};
  preset.itemFeel.standing.landingCurves = AssetRef<ACurves>(&landing);
  Start([&] {
    auto* m = AddMotion<LandMotion>();
    m->feelManager = Handle<FeelManager>(feelManager);
    m->movementBehaviour = Handle<MovementBehaviour>(movement);
    m->characterAnimator = Handle<Animator>(rig.arms);
  });
  world.Seconds(3.0);  // long grounded: the landing curves are played past their end
  ExpectNear(Location(), {0, 0, 0});
  // One frame with grounded true and wasGrounded false stands for the touch-down. The flag is then
  // set back, so that the frames after it do not look like new landings and the curve can play on.
  movement->wasGrounded = false;
  world.Frames(1);
  movement->wasGrounded = true;
  world.Seconds(1.2);
  ExpectNear(Location(), {0, -1, 0});
  world.Seconds(1.2);
  ExpectNear(Location(), {0, 0, 0});
}

}  // namespace
}  // namespace horde::test
