/*
 * Checks which element the pointer hits and when it passes through to what lies behind. Two
 * overlapping panels and a caption are built once per test; the tests then change flags, activity
 * or scale and ask again, through GraphicAt for the element or through UI's static queries for a
 * yes or no. Queries follow a change directly, with no frame run in between, so hit testing must
 * see the current state.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace horde {
namespace {

// Two overlapping panels with a button each; the later sibling draws on top.
struct PointerOverUITest : ::testing::Test {
  test::UIFixture ui;
  GameObject *back = nullptr, *front = nullptr;
  Image *backImage = nullptr, *frontImage = nullptr;
  CanvasGroup* frontGroup = nullptr;
  Label* caption = nullptr;
  // Back covers 100 to 500 on both axes and Front 400 to 800, so they share the square from 400 to
  // 500.
  const Vec2 overlap{450, 450}, backOnly{250, 250}, nowhere{1000, 1800}, captionPoint{540, 1500};

  PointerOverUITest() {
    ui.Start([&](Scene& s, GameObject& root) {
      back = test::UIFixture::Box(s, root, "Back", {300, 300}, {400, 400});
      backImage = back->AddComponent<Image>();
      front = test::UIFixture::Box(s, root, "Front", {600, 600}, {400, 400});
      frontImage = front->AddComponent<Image>();
      frontGroup = front->AddComponent<CanvasGroup>();
      GameObject* text = test::UIFixture::Box(s, root, "Caption", {540, 1500}, {600, 100});
      caption = text->AddComponent<Label>();
      caption->text = "Level 3";
    });
  }
  Graphic* Top(Vec2 p) { return ui.ui().GraphicAt(p); }
};

TEST_F(PointerOverUITest, TheTopmostElementTakesThePointer) {
  EXPECT_EQ(Top(overlap), frontImage) << "the later sibling is on top";
  EXPECT_EQ(Top(backOnly), backImage);
  EXPECT_EQ(Top(nowhere), nullptr);
  EXPECT_FALSE(UI::IsScreenPointOverUI(nowhere));
  EXPECT_FALSE(UI::IsScreenPointOverUI(captionPoint)) << "labels take no pointer unless asked";
  caption->raycastTarget = true;
  EXPECT_TRUE(UI::IsScreenPointOverUI(captionPoint));
  // IsPointerOverUI takes no point; it depends on the scripted pointer, which needs no press to
  // count.
  ui.Idle(backOnly);
  EXPECT_TRUE(UI::IsPointerOverUI());
}

// A group that is not interactable lets the pointer through, unlike a Button with its own
// interactable flag off, which still takes it.
TEST_F(PointerOverUITest, HiddenDisabledAndNonTargetElementsLetThePointerThrough) {
  struct Case {
    const char* name;
    std::function<void()> change, undo;
  } cases[] = {
      {"hidden object", [&] { front->SetActive(false); }, [&] { front->SetActive(true); }},
      {"disabled image", [&] { frontImage->SetEnabled(false); }, [&] { frontImage->SetEnabled(true); }},
      {"not a raycast target", [&] { frontImage->raycastTarget = false; }, [&] { frontImage->raycastTarget = true; }},
      {"group not blocking", [&] { frontGroup->blocksRaycasts = false; }, [&] { frontGroup->blocksRaycasts = true; }},
      {"group not interactable", [&] { frontGroup->interactable = false; }, [&] { frontGroup->interactable = true; }},
      {"shrunk to zero",
       [&] {
         // The object stays active and its image enabled, but its box has no area left to hit.
         front->transform().SetLocalScale({0, 0, 0});
       },
       [&] {
         front->transform().SetLocalScale({1, 1, 1});
       }},
  };
  for (const Case& c : cases) {
    c.change();
    // Back must be hit, not nothing: an element that is passed over may not block those behind it.
    EXPECT_EQ(Top(overlap), backImage) << c.name;
    c.undo();
    // Confirms the undo, so the next case starts with Front on top and tests its own change alone.
    EXPECT_EQ(Top(overlap), frontImage) << c.name << " (undone)";
  }
}

TEST_F(PointerOverUITest, GroupsApplyToEverythingBelowThem) {
  // Placed from Front's corner, the badge spans 420 to 480, so the point tested sits exactly on
  // its bottom-left corner, which counts as inside.
  GameObject* child = test::UIFixture::Box(ui.world.scene(), *front, "Badge", {50, 50}, {60, 60});
  Image* badge = child->AddComponent<Image>();
  const Vec2 badgePoint{420, 420};  // front's bottom-left corner is (400, 400)
  EXPECT_EQ(Top(badgePoint), badge);
  frontGroup->interactable = false;
  // Neither the badge nor Front's own image takes the pointer now.
  EXPECT_EQ(Top(badgePoint), backImage);
  // Restored first, so that the root group alone explains the misses below.
  frontGroup->interactable = true;
  CanvasGroup* rootGroup = ui.canvasObject->AddComponent<CanvasGroup>();
  rootGroup->blocksRaycasts = false;
  EXPECT_FALSE(UI::IsScreenPointOverUI(badgePoint));
  EXPECT_FALSE(UI::IsScreenPointOverUI(backOnly));
}

}  // namespace
}  // namespace horde
