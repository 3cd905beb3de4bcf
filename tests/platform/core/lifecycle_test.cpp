/*
 * Checks the exact order in which a component's hooks run by comparing a written log with an
 * expected one. Each Probe appends to a journal shared through a static pointer, which the fixture
 * aims at its own vector before a test builds anything. Tests build objects in world.Start, step
 * whole frames, and read or clear the journal in between. Hooks of objects made in world.Start run
 * after the builder returns, so settings made there are in place for the first hook.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {

// Appends "<name>:<hook>" for every hook it receives.
class Probe : public Component {
  HORDE_COMPONENT(Probe, Component)
 public:
  static std::vector<std::string>* journal;
  std::string label = "p";
  bool deactivateOnCreate = false;
  void Log(const char* hook) { journal->push_back(label + ":" + hook); }
  void OnCreate() override {
    Log("create");
    if (deactivateOnCreate) gameObject().SetActive(false);
  }
  void OnEnable() override { Log("enable"); }
  void OnStart() override { Log("start"); }
  void OnUpdate() override { Log("update"); }
  void OnLateUpdate() override { Log("late"); }
  void OnDisable() override { Log("disable"); }
  void OnDestroy() override { Log("destroy"); }
  void Ping() { Log("ping"); }
};
std::vector<std::string>* Probe::journal = nullptr;
HORDE_DEFINE_COMPONENT(Probe)
void Probe::Describe(TypeBuilder<Probe>& b) {
  // The Instantiate test finds this label on the copy, where an uncopied field would read "p".
  b.Field("label", &Probe::label).Op("Ping", &Probe::Ping);
}

namespace {

struct LifecycleTest : ::testing::Test {
  // Declared before world and so destroyed after it: a hook that runs while the world goes down
  // still has a vector to write to.
  std::vector<std::string> journal;
  test::TestWorld world;
  LifecycleTest() { Probe::journal = &journal; }
  // Sets the label after the component is added, so it suits places where the create hook has not
  // run yet: inside world.Start, or on an inactive object. Elsewhere the first entries would read
  // "p:create".
  Probe* AddProbe(GameObject* g, const char* label) {
    auto* p = g->AddComponent<Probe>();
    p->label = label;
    return p;
  }
};

TEST_F(LifecycleTest, SceneLoadCreatesEverythingBeforeAnyStartInHierarchyOrder) {
  world.Start([&](Scene& s) {
    GameObject* a = s.CreateObject("A");
    AddProbe(a, "a");
    GameObject* a1 = s.CreateObject("A1", a);
    AddProbe(a1, "a1");
    GameObject* b = s.CreateObject("B");
    AddProbe(b, "b1");
    AddProbe(b, "b2");
    GameObject* hidden = s.CreateObject("Hidden");
    AddProbe(hidden, "h");
    // Hidden before the builder returns, so "h" appears nowhere in the expected journal, not even
    // with a create.
    hidden->SetActive(false);
  });
  world.Frames(1);
  const std::vector<std::string> expected = {"a:create",  "a:enable",  "a1:create", "a1:enable", "b1:create",
                                             "b1:enable", "b2:create", "b2:enable", "a:start",   "a1:start",
                                             "b1:start",  "b2:start",  "a:update",  "a1:update", "b1:update",
                                             "b2:update", "a:late",    "a1:late",   "b1:late",   "b2:late"};
  EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, ActivationRunsHooksInsideTheCallAndDestroyIsDeferred) {
  GameObject* g = nullptr;
  world.Start([&](Scene& s) {
    g = s.CreateObject("G");
    g->SetActive(false);
    AddProbe(g, "g");
  });
  world.Frames(1);
  EXPECT_TRUE(journal.empty());
  g->SetActive(true);
  // No start yet: it comes with the next frame, ahead of that frame's update, as the last check of
  // this test shows.
  EXPECT_EQ(journal, (std::vector<std::string>{"g:create", "g:enable"}));
  journal.clear();
  Handle<GameObject> h(g);
  world.scene().Destroy(g);
  EXPECT_TRUE(h) << "destroy waits for the end of the frame";
  world.Frames(1);
  EXPECT_FALSE(h);
  EXPECT_EQ(journal, (std::vector<std::string>{"g:start", "g:update", "g:late", "g:disable", "g:destroy"}));
}

TEST_F(LifecycleTest, ComponentHiddenInItsCreateHookGetsNoEnable) {
  world.Start([&](Scene& s) {
    auto* p = AddProbe(s.CreateObject("G"), "g");
    p->deactivateOnCreate = true;
  });
  world.Frames(2);
  // There is no disable entry either, since the component was never enabled.
  EXPECT_EQ(journal, (std::vector<std::string>{"g:create"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndReenableSkipsStart) {
  Probe* p = nullptr;
  world.Start([&](Scene& s) { p = AddProbe(s.CreateObject("G"), "g"); });
  world.Frames(1);
  journal.clear();
  p->SetEnabled(false);
  world.Frames(2);
  p->SetEnabled(true);
  world.Frames(1);
  // The two disabled frames add nothing between "g:disable" and "g:enable", and no second
  // "g:start" follows.
  EXPECT_EQ(journal, (std::vector<std::string>{"g:disable", "g:enable", "g:update", "g:late"}));
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsAndRemapsInternalReferences) {
  GameObject* proto = nullptr;
  world.Start([&](Scene& s) {
    proto = s.CreateObject("Proto");
    proto->SetActive(false);
    AddProbe(proto, "copied");
    s.CreateObject("Child", proto);
  });
  // The copy takes over the prototype's inactive state, so its hooks wait for the SetActive below.
  GameObject* copy = world.scene().Instantiate(*proto);
  EXPECT_TRUE(journal.empty()) << "an inactive copy gets no hooks";
  ASSERT_NE(copy->Find("Child"), nullptr);
  copy->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"copied:create", "copied:enable"}));
}

TEST_F(LifecycleTest, StartedComponentIsNotUpdatedBeforeItsStart) {
  world.Start([](Scene&) {});
  world.Frames(1);
  GameObject* g = world.scene().CreateObject("Late");
  // Hidden first because the scene is already running: the label is then in place before
  // activation runs the create hook.
  g->SetActive(false);
  AddProbe(g, "late");
  g->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"late:create", "late:enable", "late:start", "late:update", "late:late"}));
}

}  // namespace
}  // namespace horde
