// A level change spread over frames: the next scene built in steps while the current one runs, the
// replaced one taken down in slices after the new one starts. Neither the half-built scene nor the
// retiring one is updated, drawn or found by the game meanwhile, and the change ends in the same
// state as a change at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {

class Watched;

// Stands for a scene's register of what is drawn: shown components sign in, and its Render hook
// notes who was drawn.
class DrawList : public FrameSystem {
 public:
  explicit DrawList(Scene&) {}
  static std::vector<std::string> drawn;  // this frame's, by object name
  std::vector<Watched*> shown;
  void Render(Scene&) override;
};
std::vector<std::string> DrawList::drawn;

// Notes every hook it gets as "<object> <hook>".
class Watched : public Component {
  HORDE_COMPONENT(Watched, Component)
 public:
  static Watched* Instance;
  static std::vector<std::string> events;
  float disableMs = 0;  // the time its disable hook takes: a scene heavy to take down
  void OnCreate() override {
    Instance = this;
    Note("create");
  }
  void OnEnable() override {
    Note("enable");
    scene().System<DrawList>().shown.push_back(this);
  }
  void OnDisable() override {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(disableMs);
    while (std::chrono::steady_clock::now() < until) {
    }
    Note("disable");
    if (DrawList* list = scene().FindSystem<DrawList>())
      list->shown.erase(std::remove(list->shown.begin(), list->shown.end(), this), list->shown.end());
  }
  void OnUpdate() override { Note("update"); }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
    Note("destroy");
  }

 private:
  void Note(const char* hook) { events.push_back(gameObject().name + " " + hook); }
};
Watched* Watched::Instance = nullptr;
std::vector<std::string> Watched::events;
HORDE_DEFINE_COMPONENT(Watched)
void Watched::Describe(TypeBuilder<Watched>&) {}

void DrawList::Render(Scene&) {
  for (Watched* w : shown) drawn.push_back(w->gameObject().name);
}

namespace {

constexpr int kOldObjects = 40;
constexpr int kNewObjects = 6;

// "old" (index 0) is built at once: objects whose disable hooks take a quarter of a millisecond each,
// ten milliseconds in all, more than a frame's end gives a teardown slice. "new" (index 1) builds one
// object a step, then hands over in a last step of its own.
class SteppedScenes : public SceneSource {
 public:
  int stepsRun = 0;
  bool lastStepRun = false;
  int SceneCount() const override { return 2; }
  int IndexOf(const std::string& n) const override { return n == "old" ? 0 : n == "new" ? 1 : -1; }
  std::string NameOf(int i) const override { return i == 0 ? "old" : "new"; }
  bool Build(Scene& s, int index, std::string&) override {
    if (index == 0)
      for (int i = 0; i < kOldObjects; ++i)
        s.CreateObject("old " + std::to_string(i))->AddComponent<Watched>()->disableMs = 0.25f;
    else
      for (int i = 0; i < kNewObjects; ++i) s.CreateObject("new " + std::to_string(i))->AddComponent<Watched>();
    return true;
  }
  std::unique_ptr<SceneBuild> BeginBuild(Scene& scene, int index) override {
    if (index != 1) return nullptr;
    return std::make_unique<Steps>(*this, scene);
  }

 private:
  class Steps : public SceneBuild {
   public:
    Steps(SteppedScenes& source, Scene& scene) : source_(source), scene_(scene) {}
    bool Step(std::string&) override {
      ++source_.stepsRun;
      if (made_ < kNewObjects) {
        scene_.CreateObject("new " + std::to_string(made_++))->AddComponent<Watched>();
        return false;
      }
      source_.lastStepRun = true;
      return true;
    }
    bool LastStepNext() const override { return made_ == kNewObjects; }
    bool succeeded() const override { return source_.lastStepRun; }

   private:
    SteppedScenes& source_;
    Scene& scene_;
    int made_ = 0;
  };
};

bool AnyOf(const std::vector<std::string>& list, const std::string& prefix) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}
int Count(const std::vector<std::string>& list, const std::string& entry) {
  return static_cast<int>(std::count(list.begin(), list.end(), entry));
}

class SlicedLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    world.engine().SetSceneSource(&source);
    ASSERT_TRUE(world.engine().LoadSceneNow(0));
    world.Frames(1);
    for (int i = 0; i < kOldObjects; ++i) old.emplace_back(world.scene().root(static_cast<size_t>(i)));
    Watched::events.clear();
  }
  void Frame() {
    DrawList::drawn.clear();
    world.Frames(1);
  }

  test::TestWorld world;
  SteppedScenes source;
  std::vector<Handle<GameObject>> old;
};

TEST_F(SlicedLoad, TheHalfBuiltAndTheRetiringScenesAreNeverRunDrawnOrFound) {
  Engine& engine = world.engine();
  Watched* const oldInstance = Watched::Instance;
  ASSERT_NE(oldInstance, nullptr);
  engine.PrebuildScene(1);
  for (int f = 0; f < 10; ++f) {
    Frame();
    EXPECT_EQ(world.scene().name(), "old");
    EXPECT_EQ(Watched::Instance, oldInstance);
    EXPECT_EQ(world.scene().FindObjectOfType<Watched>()->gameObject().name, "old 0");
    EXPECT_FALSE(AnyOf(DrawList::drawn, "new")) << "frame " << f;
  }
  EXPECT_EQ(source.stepsRun, kNewObjects) << "every step but the last ran while the old scene played";
  EXPECT_FALSE(source.lastStepRun) << "the hand-over waits for the load";
  EXPECT_TRUE(engine.prebuilding());
  EXPECT_FALSE(AnyOf(Watched::events, "new")) << "no hook of the half-built scene ran";

  engine.LoadSceneOverTwoFrames(1);
  Frame();  // the build's last step
  EXPECT_TRUE(source.lastStepRun);
  EXPECT_EQ(world.scene().name(), "old") << "the old scene runs one more frame";
  EXPECT_FALSE(AnyOf(Watched::events, "new"));
  Frame();  // the new scene goes live
  ASSERT_EQ(world.scene().name(), "new");
  Watched* const newInstance = Watched::Instance;
  ASSERT_NE(newInstance, nullptr);
  EXPECT_EQ(newInstance->gameObject().name, "new 5");
  EXPECT_TRUE(engine.retiring());

  // The old scene's teardown: a slice a frame, the same hooks as at once, and the game never sees it.
  Watched::events.clear();
  int slices = 0;
  while (engine.retiring() && slices < 1000) {
    Frame();
    ++slices;
    EXPECT_EQ(world.scene().name(), "new");
    EXPECT_EQ(Watched::Instance, newInstance) << "its destroy hooks leave the new instance alone";
    EXPECT_EQ(world.scene().FindObjectOfType<Watched>()->gameObject().name, "new 0");
    EXPECT_FALSE(AnyOf(DrawList::drawn, "old")) << "slice " << slices;
    ASSERT_FALSE(DrawList::drawn.empty()) << "the new scene is drawn";
    if (slices == 1) {
      const auto disabled = std::count_if(Watched::events.begin(), Watched::events.end(), [](const std::string& e) {
        return e.rfind("old", 0) == 0 && e.ends_with(" disable");
      });
      EXPECT_GT(disabled, 0) << "the first slice starts on the hooks";
      EXPECT_LT(disabled, kOldObjects) << "ten milliseconds of hooks are spread over frames";
    }
  }
  EXPECT_FALSE(engine.retiring());
  for (int i = 0; i < kOldObjects; ++i) {
    const std::string name = "old " + std::to_string(i);
    EXPECT_EQ(Count(Watched::events, name + " update"), 0) << name;
    EXPECT_EQ(Count(Watched::events, name + " disable"), 1) << name;
    EXPECT_EQ(Count(Watched::events, name + " destroy"), 1) << name;
    EXPECT_FALSE(old[static_cast<size_t>(i)].Get()) << name << " is freed";
  }

  // The scene the change ends in is the one a build at once makes, every object started once.
  ASSERT_EQ(world.scene().rootCount(), static_cast<size_t>(kNewObjects));
  for (int i = 0; i < kNewObjects; ++i) {
    const std::string name = "new " + std::to_string(i);
    EXPECT_EQ(world.scene().root(static_cast<size_t>(i))->name, name);
    EXPECT_EQ(Count(Watched::events, name + " disable"), 0) << name;
    EXPECT_GT(Count(Watched::events, name + " update"), 0) << name;
  }
}

// A load asked for while the old scene is still being taken down takes the rest of it down at once
// and goes ahead in the same frame, as it did when the teardown was one step; any other load drops a
// prebuild.
TEST_F(SlicedLoad, ALoadWaitingBehindATeardownFinishesItAndAPrebuildGivesWayToAnyOtherLoad) {
  Engine& engine = world.engine();
  engine.LoadSceneOverTwoFrames(1);
  world.Frames(2);
  ASSERT_EQ(world.scene().name(), "new");
  world.Frames(1);  // the first slice
  ASSERT_TRUE(engine.retiring());
  engine.LoadScene(0);
  world.Frames(1);
  EXPECT_FALSE(engine.retiring());
  EXPECT_EQ(world.scene().name(), "old");
  for (int i = 0; i < kOldObjects; ++i) {
    const std::string name = "old " + std::to_string(i);
    EXPECT_EQ(Count(Watched::events, name + " destroy"), 1) << name;
  }

  engine.PrebuildScene(1);
  world.Frames(1);
  ASSERT_TRUE(engine.prebuilding());
  ASSERT_TRUE(engine.LoadSceneNow(0));
  EXPECT_FALSE(engine.prebuilding());
  EXPECT_EQ(world.scene().name(), "old");
}

}  // namespace
}  // namespace horde
