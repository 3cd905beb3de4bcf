// The scene portal: only the player's collider sets it off; the loading screen fades in over
// fadeDuration of unscaled time (so also while the game is paused), then the scene loads once, and
// a portal kept across the load fades the screen out and hides itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/label.h"
#include "test_world.h"
#include "weapon_kit/portal_teleport.h"

namespace horde::test {
namespace {

// Two scenes made in code; counts how often each is built.
class PortalScenes : public SceneSource {
 public:
  // Index 0 is the hub and 1 the street, matching IndexOf and NameOf. The counts rise only in
  // Build, so a test can tell "no load yet", "loaded once" and "loaded twice" apart.
  int builds[2] = {0, 0};
  int SceneCount() const override { return 2; }
  // Only names are known here, and anything else gives -1. Turning text such as "1" into an index
  // is therefore the portal's own work.
  int IndexOf(const std::string& n) const override { return n == "hub" ? 0 : n == "street" ? 1 : -1; }
  std::string NameOf(int i) const override { return i == 0 ? "hub" : "street"; }
  bool Build(Scene& s, int index, std::string&) override {
    ++builds[index];
    s.CreateObject(index == 0 ? "Hub" : "Street");
    return true;
  }
};

struct PortalTest : ::testing::Test {
  TestWorld world;  // 60 frames a second
  PortalScenes scenes;
  // Start fills these pointers with objects of the first scene. A test that loads without
  // keepPortal reads only the build counts and the current scene afterwards.
  PortalTeleport* portal = nullptr;
  GameObject* screen = nullptr;
  CanvasGroup* group = nullptr;
  Label* caption = nullptr;
  BoxCollider* player = nullptr;
  BoxCollider* zombie = nullptr;

  void SetUp() override { world.engine().SetSceneSource(&scenes); }
  // The time scale is static and outlives the fixture. Without this reset, the paused test would
  // leave game time standing still for the tests after it.
  void TearDown() override { Time::SetTimeScale(1.0f); }

  void Start(const std::string& sceneToLoad, bool keepPortal = false) {
    world.Start([&](Scene& s) {
      GameObject* root = s.CreateObject("Portal");
      portal = root->AddComponent<PortalTeleport>();
      // The tests call OnTriggerEnter directly with a chosen collider, so no bodies have to be
      // moved into contact.
      root->AddComponent<BoxCollider>()->SetTrigger(true);
      screen = s.CreateObject("Loading Screen", root);
      screen->SetActive(false);
      group = screen->AddComponent<CanvasGroup>();
      group->alpha = 0.7f;  // set transparent when the portal is first active
      caption = s.CreateObject("Caption", screen)->AddComponent<Label>();
      portal->displayName = "Main Street";
      portal->sceneToLoad = sceneToLoad;
      portal->loadingScreen = Handle<GameObject>(screen);
      portal->canvasGroup = Handle<CanvasGroup>(group);
      portal->sceneText = Handle<Label>(caption);
      GameObject* p = s.CreateObject("Player");
      p->tag = "Player";
      player = p->AddComponent<BoxCollider>();
      zombie = s.CreateObject("Zombie")->AddComponent<BoxCollider>();
      // The loading screen and caption are below the portal's root, so keeping the root keeps the
      // whole fade. The player and the zombie are not part of it.
      if (keepPortal) s.KeepAcrossLoads(root);
    });
    // One frame lets the portal become active and take the screen's alpha from 0.7 to 0, the state
    // the tests begin from.
    world.Frames(1);
  }
  int totalBuilds() const { return scenes.builds[0] + scenes.builds[1]; }
};

TEST_F(PortalTest, OnlyThePlayerSetsItOff) {
  Start("street");
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  portal->OnTriggerEnter(*zombie);
  // Three seconds is well past the one-second fade, so a fade wrongly started by the zombie would
  // have ended in a load.
  world.Seconds(3);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(totalBuilds(), 0);
}

TEST_F(PortalTest, FadesInOnUnscaledTimeThenLoadsOnce) {
  Start("street");
  Time::SetTimeScale(0.0f);  // paused: game time stands still, the fade does not
  portal->OnTriggerEnter(*player);
  EXPECT_TRUE(screen->activeSelf());
  EXPECT_EQ(caption->text, "Main Street");
  world.Seconds(0.5);
  // Half of a one-second fade gives 0.5. The tolerance is one frame's share, 1/60, since the first
  // frame may or may not count.
  EXPECT_NEAR(group->alpha, 0.5f, 1.0f / 60.0f + 1e-4f);
  EXPECT_EQ(totalBuilds(), 0) << "no load before the screen is covered";
  // This brings the total to 0.95 s, just short of full cover, where a load would still be too
  // early.
  world.Seconds(0.45);
  EXPECT_LT(group->alpha, 1.0f);
  EXPECT_EQ(totalBuilds(), 0);
  // Ten frames are about 0.17 s, enough to get from 0.95 s past the end of the fade.
  ASSERT_TRUE(world.FramesUntil([&] { return scenes.builds[1] > 0; }, 10));
  EXPECT_EQ(world.scene().name(), "street");
  // Another half second gives a repeated load time to show up in the count.
  world.Frames(30);
  EXPECT_EQ(scenes.builds[1], 1);
  EXPECT_EQ(scenes.builds[0], 0);
}

TEST_F(PortalTest, AKeptPortalUncoversTheNewSceneAndHidesItself) {
  Start("street", /*keepPortal=*/true);
  portal->OnTriggerEnter(*player);
  // The fade takes about 60 frames at 60 a second, so 80 leaves some room.
  ASSERT_TRUE(world.FramesUntil([&] { return scenes.builds[1] > 0; }, 80));
  ASSERT_NE(portal, nullptr);
  world.Frames(1);
  const float covered = group->alpha;
  // The fade-out may already have taken a frame or two, each worth about 0.017, so the screen is
  // nearly but not exactly opaque.
  EXPECT_GT(covered, 0.9f);
  world.Seconds(0.5);
  EXPECT_LT(group->alpha, covered);
  EXPECT_TRUE(portal->gameObject().activeSelf());
  // Together with the 0.5 s above this makes 1.1 s, past the end of the one-second fade-out. The
  // portal must stay active until then, as it drives the fade.
  world.Seconds(0.6);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(portal->gameObject().activeSelf());
  EXPECT_EQ(scenes.builds[1], 1);
}

TEST_F(PortalTest, FindsTheSceneByNameOrIndexAndReportsAnUnknownOne) {
  struct Case {
    const char* sceneToLoad;
    int index;
  };
  Start("street");
  // A number counts only if the whole text is a valid index: "1" works, "2" is past the two
  // scenes, and "1x" is refused rather than read as 1.
  for (const Case& c : {Case{"street", 1}, Case{"hub", 0}, Case{"1", 1}, Case{"2", -1}, Case{"-1", -1}, Case{"1x", -1},
                        Case{"", -1}, Case{"nowhere", -1}}) {
    portal->sceneToLoad = c.sceneToLoad;
    EXPECT_EQ(portal->SceneIndex(), c.index) << '"' << c.sceneToLoad << '"';
  }

  Log::StartCapture();
  portal->sceneToLoad = "nowhere";
  portal->fadeDuration = 0.0f;  // no fade: covered and uncovered at once
  portal->OnTriggerEnter(*player);
  world.Frames(3);
  EXPECT_TRUE(Log::CapturedContains("PortalTeleport: no scene 'nowhere' in the build list"));
  Log::StopCapture();
  // An unknown scene still ends with the screen clear and the portal hidden, so the player is not
  // left behind a covered screen.
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(portal->gameObject().activeSelf());
  EXPECT_EQ(totalBuilds(), 0);
}

}  // namespace
}  // namespace horde::test
