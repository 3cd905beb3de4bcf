// Scene loading by build index at the end of the frame, async loads, objects kept across loads,
// class-wide single-instance slots.
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {

class Singleton : public Component {
  HORDE_COMPONENT(Singleton, Component)
 public:
  // The newest instance takes the slot in OnCreate, even when another one still lives.
  static Singleton* Instance;
  static int created;
  static int updatesAtDestroy;  // of the last one destroyed, read after it is gone
  int updates = 0;
  void OnCreate() override {
    Instance = this;
    ++created;
  }
  void OnUpdate() override { ++updates; }
  void OnDestroy() override {
    // An old instance may be destroyed after its successor was created; without this test it would
    // empty the slot the new one holds.
    if (Instance == this) Instance = nullptr;
    updatesAtDestroy = updates;
  }
  // Adds to the same counter as OnUpdate, so a delayed call that fires shows up as one extra
  // update.
  void Tick() { ++updates; }
};
Singleton* Singleton::Instance = nullptr;
int Singleton::created = 0;
int Singleton::updatesAtDestroy = -1;
HORDE_DEFINE_COMPONENT(Singleton)
void Singleton::Describe(TypeBuilder<Singleton>& b) {
  b.Op("Tick", &Singleton::Tick);
}

namespace {

// Two scenes: "menu" (index 0) and "level" (index 1), built in code; index 2 fails to build.
class CodeScenes : public SceneSource {
 public:
  // Counts successful builds; index 2 returns before the increment.
  int builds = 0;
  int SceneCount() const override { return 3; }
  int IndexOf(const std::string& n) const override { return n == "menu" ? 0 : n == "level" ? 1 : -1; }
  std::string NameOf(int i) const override { return i == 0 ? "menu" : i == 1 ? "level" : "broken"; }
  bool Build(Scene& s, int index, std::string& error) override {
    if (index == 2) {
      error = "broken scene";
      return false;
    }
    ++builds;
    s.CreateObject(index == 0 ? "MenuRoot" : "LevelRoot")->AddComponent<Singleton>();
    return true;
  }
};

TEST(SceneLoadTest, LoadHappensAtTheEndOfTheFrameAndRebuildsSingleInstances) {
  test::TestWorld world;
  CodeScenes src;
  world.engine().SetSceneSource(&src);
  // Statics outlive a test, so the count is reset here before the two loads it is checked against.
  Singleton::created = 0;
  ASSERT_TRUE(world.engine().LoadSceneNow(0));
  Singleton* first = Singleton::Instance;
  ASSERT_NE(first, nullptr);
  world.engine().LoadScene(1);
  EXPECT_EQ(world.scene().name(), "menu") << "nothing changes before the frame ends";
  world.Frames(1);
  EXPECT_EQ(world.scene().name(), "level");
  EXPECT_NE(Singleton::Instance, nullptr);
  EXPECT_NE(world.scene().Find("LevelRoot"), nullptr);
  EXPECT_EQ(world.scene().Find("MenuRoot"), nullptr);
  // One from the menu and one from the level: the load built its scene once.
  EXPECT_EQ(Singleton::created, 2);
}

TEST(SceneLoadTest, FailedBuildKeepsTheCurrentScene) {
  test::TestWorld world;
  CodeScenes src;
  world.engine().SetSceneSource(&src);
  ASSERT_TRUE(world.engine().LoadSceneNow(1));
  std::string error;
  EXPECT_FALSE(world.engine().LoadSceneNow(2, &error));
  EXPECT_EQ(error, "broken scene");
  // Index 7 lies beyond the three scenes the source reports. The message checked next names the
  // index, text that Build never writes, so the refusal comes from the engine.
  EXPECT_FALSE(world.engine().LoadSceneNow(7, &error));
  EXPECT_NE(error.find("build index 7"), std::string::npos);
  EXPECT_EQ(world.scene().name(), "level");
  // Running a frame after the failures shows that no half-made change was left pending to replace
  // the level.
  world.Frames(1);
  EXPECT_NE(Singleton::Instance, nullptr);
}

TEST(SceneLoadTest, KeptRootSurvivesLoadsWithItsStateUpdatesAndDelayedCalls) {
  test::TestWorld world;
  CodeScenes src;
  world.engine().SetSceneSource(&src);
  ASSERT_TRUE(world.engine().LoadSceneNow(0));
  GameObject* keeper = world.scene().CreateObject("Keeper");
  auto* kept = keeper->AddComponent<Singleton>();
  world.scene().KeepAcrossLoads(keeper);
  world.Frames(2);
  const int updatesBefore = kept->updates;
  // Still pending when the load happens at the end of the next frame, so it has to move along with
  // its component.
  kept->Invoke("Tick", 0.5f);
  // A value other than the default, so that a load which reset the time scale would be noticed.
  Time::SetTimeScale(0.5f);
  world.engine().LoadScene(1);
  world.Frames(1);
  ASSERT_NE(world.scene().Find("Keeper"), nullptr);
  // Compares pointers: the kept component is the same object, not a copy made for the new scene.
  EXPECT_EQ(world.scene().Find("Keeper")->GetComponent<Singleton>(), kept);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "time scale survives loads";
  // Back to full speed for the second that follows, about sixty updates against the fifty asked
  // for, and so that later tests don't inherit half speed.
  Time::SetTimeScale(1.0f);
  world.Seconds(1.0);
  EXPECT_GT(kept->updates, updatesBefore + 50) << "still updated, and its delayed call fired";
}

TEST(SceneLoadTest, AsyncLoadReportsProgressThenCompletes) {
  test::TestWorld world;
  CodeScenes src;
  world.engine().SetSceneSource(&src);
  ASSERT_TRUE(world.engine().LoadSceneNow(0));
  auto op = world.engine().LoadSceneAsync(1);
  EXPECT_FALSE(op->isDone());
  world.Frames(1);
  EXPECT_FALSE(op->isDone());
  // An async load needs two frames here: after the first it has progress to show but is not done,
  // after the second the new scene is in place.
  EXPECT_GT(op->progress(), 0.0f);
  world.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(world.scene().name(), "level");
}

TEST(SceneLoadTest, ALoadOverTwoFramesBuildsAtTheEndOfOneAndStartsAtTheEndOfTheNext) {
  test::TestWorld world;
  CodeScenes src;
  world.engine().SetSceneSource(&src);
  ASSERT_TRUE(world.engine().LoadSceneNow(0));
  ASSERT_EQ(src.builds, 1);
  world.engine().LoadSceneOverTwoFrames(1);
  world.Frames(1);
  EXPECT_EQ(src.builds, 2) << "built";
  EXPECT_EQ(world.scene().name(), "menu") << "the old scene runs one more frame";
  world.Frames(1);
  EXPECT_EQ(world.scene().name(), "level");
  world.Frames(5);
  // Five more frames leave the count at two, so the finished load is not run again.
  EXPECT_EQ(src.builds, 2);
  // A scene that fails to build leaves the running one in place.
  world.engine().LoadSceneOverTwoFrames(2);
  // One frame more than a working two-frame load takes, so a late switch to the broken scene would
  // show.
  world.Frames(3);
  EXPECT_EQ(world.scene().name(), "level");
}

// The scene a two-frame load replaces is taken down at the end of the new one's first frame, not
// in the frame that starts it: meanwhile it is neither updated nor drawn, and its destroy hooks,
// run late, leave the new scene's single instance in place.
TEST(SceneLoadTest, TheSceneATwoFrameLoadReplacesIsTakenDownAFrameLaterAndTouchesNothing) {
  test::TestWorld world;
  CodeScenes src;
  world.engine().SetSceneSource(&src);
  ASSERT_TRUE(world.engine().LoadSceneNow(0));
  world.Frames(1);
  Singleton* menu = Singleton::Instance;
  ASSERT_NE(menu, nullptr);
  // The raw pointer can't tell when its component is gone; the handle reads null from then on.
  const Handle<Singleton> old(menu);
  world.engine().LoadSceneOverTwoFrames(1);
  world.Frames(2);  // built, then started
  ASSERT_EQ(world.scene().name(), "level");
  Singleton* level = Singleton::Instance;
  ASSERT_NE(level, menu);
  ASSERT_TRUE(old.Get()) << "the old scene waits, whole";
  // Copied while the component still exists. After the next frame menu must not be read, so the
  // comparison goes through the static that OnDestroy fills.
  const int menuUpdates = menu->updates;
  world.Frames(1);  // the new scene's first frame; the old one is taken down at its end
  EXPECT_EQ(Singleton::updatesAtDestroy, menuUpdates) << "not updated while it waits";
  EXPECT_FALSE(old.Get()) << "gone after the new scene's first frame";
  EXPECT_EQ(Singleton::Instance, level) << "its destroy hook left the new instance alone";
  EXPECT_GT(level->updates, 0);
}

TEST(HandleTest, HandlesReadNullOnceTheirObjectIsGone) {
  test::TestWorld world;
  GameObject* parent = nullptr;
  GameObject* child = nullptr;
  world.Start([&](Scene& s) {
    parent = s.CreateObject("P");
    child = s.CreateObject("C", parent);
  });
  Handle<GameObject> hp(parent), hc(child);
  Handle<Singleton> comp(child->AddComponent<Singleton>());
  // Destroying the parent takes the child and the child's component with it, though neither is
  // named here.
  world.scene().Destroy(parent);
  world.Frames(1);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(comp);
}

TEST(TransformTest, WorldAndLocalConversionsFollowTheHierarchy) {
  test::TestWorld world;
  GameObject *p = nullptr, *c = nullptr;
  world.Start([&](Scene& s) {
    p = s.CreateObject("P");
    c = s.CreateObject("C", p);
  });
  p->transform().SetPosition({1, 0, 0});
  p->transform().SetEulerAngles({0, 90, 0});
  c->transform().SetLocalPosition({0, 0, 2});
  // Worked through: the parent's 90 degree yaw turns the local offset (0, 0, 2) into (2, 0, 0),
  // and its position (1, 0, 0) brings x to 3 and z to 0.
  const Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 3.0f, 1e-5f) << "+z local under a 90 degree yaw points along +x";
  EXPECT_NEAR(w.z, 0.0f, 1e-5f);
  // Unparents with the world placement kept: x stays 3 and the yaw of 90, so far the parent's,
  // becomes the child's own.
  c->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(c->transform().eulerAngles().y, 90.0f, 1e-3f);
  // Angles come back as positive turns, so a pitch of -30 reads as 330; the other two return as
  // given.
  const Vec3 e = math::ToEuler(math::Euler({-30, 45, 10}));
  EXPECT_NEAR(e.x, 330.0f, 1e-3f);
  EXPECT_NEAR(e.y, 45.0f, 1e-3f);
  EXPECT_NEAR(e.z, 10.0f, 1e-3f);
}

}  // namespace
}  // namespace horde

namespace horde {
namespace {

struct LateSystem : FrameSystem {
  explicit LateSystem(Scene&) {}
  int steps = 0;
  void FixedStep(Scene&, float) override { ++steps; }
};
// Makes another scene system from inside its own phase, as a physics callback creating the first
// particle effect of a scene would.
struct SpawningSystem : FrameSystem {
  explicit SpawningSystem(Scene&) {}
  void FixedStep(Scene& s, float) override {
    // Asks for the same type four times in every step. The first call makes the system and the
    // rest find it, so the scene ends with two systems, this one and LateSystem.
    for (int i = 0; i < 4; ++i) s.System<LateSystem>();
  }
};

TEST(FrameSystemTest, SystemMadeDuringAPhaseJoinsWithoutBreakingTheWalk) {
  test::TestWorld world;
  world.Start([](Scene& s) { s.System<SpawningSystem>(); });
  world.Frames(3);
  ASSERT_NE(world.scene().FindSystem<LateSystem>(), nullptr);
  EXPECT_EQ(world.scene().systems().size(), 2u);
  // Two of the three frames are certain; whether the system also gets a step in the frame that
  // makes it is left open.
  EXPECT_GE(world.scene().FindSystem<LateSystem>()->steps, 2);
}

}  // namespace
}  // namespace horde

namespace horde {
namespace {

// Tallies physics steps per drawn frame. Render closes the tally, which works because the frame's
// fixed steps come before it.
struct StepCounter : FrameSystem {
  explicit StepCounter(Scene&) {}
  std::vector<int> perFrame;
  int current = 0;
  void FixedStep(Scene&, float) override { ++current; }
  void Render(Scene&) override {
    perFrame.push_back(current);
    current = 0;
  }
};

TEST(FixedStepTest, SixtyFramesASecondRunOnePhysicsStepEveryFrame) {
  test::TestWorld world;
  world.Start([](Scene& s) { s.System<StepCounter>(); });
  world.Frames(120);
  // A reference, so it grows with the frames run below; the indices 120 and 125 mark where each
  // new time scale begins.
  const auto& steps = world.scene().FindSystem<StepCounter>()->perFrame;
  ASSERT_EQ(steps.size(), 120u);
  for (size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], 1) << "frame " << i;
  Time::SetTimeScale(0.0f);
  world.Frames(5);
  // Frames are still drawn while time stands still, so entries 120 to 124 exist and hold zero.
  for (size_t i = 120; i < steps.size(); ++i) EXPECT_EQ(steps[i], 0) << "no steps at time scale 0";
  Time::SetTimeScale(0.5f);
  world.Frames(4);
  int total = 0;
  // Covers the four frames run at half speed. The sum is checked, not the entries, so it doesn't
  // matter which two of the four frames got the step.
  for (size_t i = 125; i < steps.size(); ++i) total += steps[i];
  EXPECT_EQ(total, 2) << "half speed: a step every other frame";
}

}  // namespace
}  // namespace horde
