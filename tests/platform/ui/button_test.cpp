/*
 * Drives a Button with a scripted pointer, frame by frame, and checks which events it fires and in
 * what order. The fixture builds two buttons whose code listeners append words to one shared
 * journal, and a test compares that journal with the expected sequence. Tap runs a whole press,
 * while tests that need to look in the middle of one set the pointer and step frames themselves.
 * PressProbe adds handlers that are found by operation name.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace horde {

// A handler named by scene data.
class PressProbe : public Component {
  HORDE_COMPONENT(PressProbe, Component)
 public:
  // Must be set before the operation runs, since Pressed dereferences it unchecked.
  std::vector<std::string>* journal = nullptr;
  void Pressed() { journal->push_back("op:Pressed"); }
};
HORDE_DEFINE_COMPONENT(PressProbe)
void PressProbe::Describe(TypeBuilder<PressProbe>& b) {
  b.Op("Pressed", &PressProbe::Pressed);
}

namespace {

struct ButtonTest : ::testing::Test {
  test::UIFixture ui;
  std::vector<std::string> journal;
  Button *button = nullptr, *other = nullptr;
  Image* icon = nullptr;
  // Upgrade spans x 390 to 690 and y 885 to 1035, its icon 530 to 590 and 950 to 1010, so `on`
  // lands on the icon as well as `onIcon`.
  const Vec2 on{540, 960}, onIcon{560, 980}, off{100, 1800}, onOther{540, 300};

  ButtonTest() {
    ui.Start([&](Scene& s, GameObject& root) {
      GameObject* b = test::UIFixture::Box(s, root, "Upgrade", {540, 960}, {300, 150});
      b->AddComponent<Image>();
      button = b->AddComponent<Button>();
      GameObject* i = test::UIFixture::Box(s, *b, "Icon", {170, 95}, {60, 60});  // over the centre
      icon = i->AddComponent<Image>();
      GameObject* o = test::UIFixture::Box(s, root, "Other", {540, 300}, {300, 150});
      o->AddComponent<Image>();
      other = o->AddComponent<Button>();
    });
    // Different prefixes let a test see which of the two buttons an event reached.
    Journal(*button, "");
    Journal(*other, "other:");
  }
  void Journal(Button& b, const std::string& prefix) {
    b.pointerDown().AddListener([this, prefix] { journal.push_back(prefix + "down"); });
    b.pointerHeld().AddListener([this, prefix] { journal.push_back(prefix + "held"); });
    b.pointerUp().AddListener([this, prefix] { journal.push_back(prefix + "up"); });
    b.clicked().AddListener([this, prefix] { journal.push_back(prefix + "click"); });
  }
  // The scripted state stays until replaced, so one frame follows each change; a second frame
  // after Release would report the release twice. The closing Idle frame leaves no button edge
  // behind for the next tap.
  void Tap(Vec2 at, int heldFrames, Vec2 releaseAt) {
    ui.Press(at);
    ui.world.Frames(1);
    for (int i = 0; i < heldFrames; ++i) {
      ui.Hold(at);
      ui.world.Frames(1);
    }
    ui.Release(releaseAt);
    ui.world.Frames(1);
    ui.Idle(releaseAt);
    ui.world.Frames(1);
  }
};

TEST_F(ButtonTest, APressHeldOverSeveralFramesGivesDownHeldEachFrameUpThenClick) {
  Tap(on, 3, on);
  EXPECT_EQ(journal, (std::vector<std::string>{"down", "held", "held", "held", "up", "click"}));
  EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, ReleasingElsewhereEndsThePressWithoutAClick) {
  ui.Press(on);
  ui.world.Frames(1);
  EXPECT_TRUE(button->isPressed());
  // The pointer is now off the button, yet "held" is still expected; the later "up" also goes to
  // the pressed button, and Other, under the release, logs nothing.
  ui.Hold(off);  // dragged away: the press goes on (hold-to-pay keeps paying)
  ui.world.Frames(1);
  ui.Release(onOther);
  ui.world.Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"down", "held", "up"}));
}

TEST_F(ButtonTest, APressOnAChildGoesToTheButtonAboveIt) {
  ASSERT_EQ(ui.ui().GraphicAt(onIcon), icon);
  Tap(onIcon, 0, onIcon);
  EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(ButtonTest, ANonInteractableButtonSwallowsThePressAndFiresNothing) {
  button->interactable = false;
  Tap(on, 2, on);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(UI::IsScreenPointOverUI(on)) << "it is still a control under the finger";
}

// Three held frames are scripted, but the first one hides the button, so the other two and the
// release must add nothing.
TEST_F(ButtonTest, AButtonHiddenDuringThePressGetsNoFurtherEvents) {
  button->pointerHeld().AddListener([this] { button->gameObject().SetActive(false); });
  Tap(on, 3, on);
  EXPECT_EQ(journal, (std::vector<std::string>{"down", "held"}));
  // With the button visible again, a press it still kept would show up as an entry without the
  // "other:" prefix.
  button->gameObject().SetActive(true);
  journal.clear();
  Tap(onOther, 0, onOther);
  EXPECT_EQ(journal, (std::vector<std::string>{"other:down", "other:up", "other:click"}));
}

TEST_F(ButtonTest, SceneDataNamesOperationsAsHandlers) {
  auto* probe = ui.canvasObject->AddComponent<PressProbe>();
  probe->journal = &journal;
  button->onClick.push_back({Handle<Component>(probe), "Pressed"});
  // An unknown name is logged and skipped; the tap's other events still arrive.
  button->onPointerDown.push_back({Handle<Component>(probe), "NoSuchOperation"});
  Tap(on, 0, on);
  EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "op:Pressed", "click"}))
      << "the scene's calls run before code listeners";
  EXPECT_TRUE(Log::CapturedContains("Button 'Canvas/Upgrade': PressProbe has no operation 'NoSuchOperation'"));
}

}  // namespace
}  // namespace horde
