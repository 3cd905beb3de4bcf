/*
 * Checks how canvas units, screen pixels and world points map to each other. The scaler cases
 * cover screens of different shapes, and the RectTransform tests then follow anchors, pivots,
 * offsets and scale down the hierarchy, and moves made through the Transform. The last test sends
 * points through a simple perspective camera and the canvas scale together. Layout is set up
 * inside the fixture's Start callback, and the expected rectangles are read after it returns.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace horde {
namespace {

// The scale is the smaller of width / 1080 and height / 1920, and the canvas is the screen divided
// by it. For 1280 x 720 that is min(1.185, 0.375) = 0.375, giving 1280 / 0.375 = 3413.333 by 1920
// units.
TEST(CanvasScaleTest, TheReferenceAreaFitsEveryScreenWithOneUniformScale) {
  struct Case {
    Vec2 screen;
    float scale;
    Vec2 canvas;
  } cases[] = {
      {{1080, 1920}, 1.0f, {1080, 1920}},
      {{720, 1280}, 2.0f / 3.0f, {1080, 1920}},
      {{1440, 2560}, 4.0f / 3.0f, {1080, 1920}},
      {{1080, 2340}, 1.0f, {1080, 2340}},        // a tall phone: more canvas above and below
      {{1280, 720}, 0.375f, {3413.333f, 1920}},  // a landscape window: the portrait area stays whole
  };
  for (const Case& c : cases) {
    test::UIFixture ui(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    ui.Start(nullptr);
    EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(ui.canvas->size().x, c.canvas.x, 0.01f);
    EXPECT_NEAR(ui.canvas->size().y, c.canvas.y, 0.01f);
    // 200 units up is the same share of the reference height on every screen.
    const Vec2 a = ui.canvas->CanvasToScreen({100, 100}), b = ui.canvas->CanvasToScreen({100, 300});
    EXPECT_NEAR((b.y - a.y) / (1920 * c.scale), 200.0f / 1920.0f, 1e-5f);
    // The two conversions must undo each other, whatever the scale.
    const Vec2 back = ui.canvas->ScreenToCanvas(ui.canvas->CanvasToScreen({321, 654}));
    EXPECT_NEAR(back.x, 321, 1e-3f);
    EXPECT_NEAR(back.y, 654, 1e-3f);
  }
}

TEST(RectTransformTest, AnchorsPivotSizeAndScaleThroughTheHierarchy) {
  test::UIFixture ui(720, 1280);  // scale 2/3
  RectTransform *panel = nullptr, *corner = nullptr, *stretched = nullptr, *scaled = nullptr;
  ui.Start([&](Scene& s, GameObject& root) {
    GameObject* p = s.CreateObject("Panel", &root);
    panel = p->AddComponent<RectTransform>();
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 0.5f};  // the lower half of the screen
    // With stretched anchors sizeDelta is added to the anchored area: 1080 x 960 becomes 1040 x
    // 920, centred, so it starts at (20, 20).
    panel->sizeDelta = {-40, -40};
    GameObject* c = s.CreateObject("TopRight", p);
    corner = c->AddComponent<RectTransform>();
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->pivot = {1, 1};
    corner->sizeDelta = {100, 50};
    // Measured from the anchor to the pivot: the panel's top right corner (1060, 940) less 10 each
    // way is (1050, 930), the element's own top right corner, so its rectangle starts at (950,
    // 880).
    corner->anchoredPosition = {-10, -10};
    GameObject* st = s.CreateObject("Fill", p);
    stretched = st->AddComponent<RectTransform>();
    stretched->StretchToParent(20);
    GameObject* sc = s.CreateObject("Popup", p);
    scaled = sc->AddComponent<RectTransform>();
    // The anchors keep their default, the parent's middle, here (540, 480). With the pivot in the
    // bottom-left corner that point stays put while 200 x 100 scales to 100 x 200.
    scaled->pivot = {0, 0};
    scaled->sizeDelta = {200, 100};
    sc->transform().SetLocalScale({0.5f, 2.0f, 1});
  });
  EXPECT_EQ(panel->canvasRect(), (UIRect{20, 20, 1040, 920}));
  EXPECT_EQ(corner->canvasRect(), (UIRect{950, 880, 100, 50}));
  EXPECT_EQ(stretched->canvasRect(), (UIRect{40, 40, 1000, 880}));
  EXPECT_EQ(scaled->canvasRect(), (UIRect{540, 480, 100, 200})) << "scaled about its own pivot";
  const UIRect px = corner->screenRect();
  EXPECT_NEAR(px.x, 950 * 2.0f / 3, 1e-3f);
  EXPECT_NEAR(px.height, 50 * 2.0f / 3, 1e-3f);
  // Points are in pixels: unit (1000, 900) lies within x 950 to 1050 and y 880 to 930, while x 900
  // is left of it.
  EXPECT_TRUE(corner->ContainsScreenPoint({1000 * 2.0f / 3, 900 * 2.0f / 3}));
  EXPECT_FALSE(corner->ContainsScreenPoint({900 * 2.0f / 3, 900 * 2.0f / 3}));
}

TEST(RectTransformTest, TheTransformMirrorsTheLayoutAndMovingItMovesTheElement) {
  test::UIFixture ui;
  RectTransform *button = nullptr, *arrow = nullptr;
  ui.Start([&](Scene& s, GameObject& root) {
    GameObject* holder = test::UIFixture::Box(s, root, "Holder", {540, 960}, {400, 400});
    button = test::UIFixture::Box(s, *holder, "Button", {100, 100}, {80, 80})->GetComponent<RectTransform>();
    arrow = test::UIFixture::Box(s, root, "Arrow", {10, 10}, {50, 50})->GetComponent<RectTransform>();
  });
  ui.world.Frames(1);
  // The holder's bottom-left corner is (340, 760), and the button's pivot lies 100 units further
  // each way.
  const Vec3 world = button->transform().position();
  EXPECT_EQ(world, Vec3(440, 860, 0)) << "world position = pivot point in canvas units";
  EXPECT_EQ(button->canvasPosition(), Vec2(440, 860));

  // What the tutorial does: put the arrow 200 units above the button, through its Transform.
  arrow->transform().SetPosition(world + Vec3{0, 200, 0});
  ui.world.Frames(1);
  EXPECT_EQ(arrow->canvasPosition(), Vec2(440, 1060));
  EXPECT_EQ(arrow->anchoredPosition, Vec2(440, 1060));

  // And what a part row does: sit over a screen point.
  arrow->SetScreenPosition({700, 300});
  // No frame is run before these checks, so the rectangle and the Transform must both be up to
  // date when the call returns.
  EXPECT_EQ(arrow->canvasRect(), (UIRect{675, 275, 50, 50}));
  EXPECT_EQ(arrow->transform().position(), Vec3(700, 300, 0));
}

// Both screens give scale 1, so canvas height equals pixel height and the top edge stays 50 units
// below it: 1870, then 2290.
TEST(RectTransformTest, ElementsOnATallerScreenKeepToTheirAnchors) {
  for (int height : {1920, 2340}) {
    test::UIFixture ui(1080, height);
    RectTransform* top = nullptr;
    ui.Start([&](Scene& s, GameObject& root) {
      top = s.CreateObject("Money", &root)->AddComponent<RectTransform>();
      top->anchorMin = top->anchorMax = {0.5f, 1.0f};
      top->pivot = {0.5f, 1.0f};
      top->sizeDelta = {300, 100};
      top->anchoredPosition = {0, -50};
    });
    EXPECT_EQ(top->canvasRect().yMax(), height - 50.0f) << height;
  }
}

// A camera looking down +z from the origin with a 90-degree field on a square-ish screen.
struct FakeCamera : ScreenProjector {
  Vec2 screen{1080, 1920};
  // Half the screen height serves as focal length because tan 45° is 1. Depth is passed on in z,
  // so a caller can tell points behind the camera; w.z must not be 0.
  Vec3 WorldToScreenPoint(const Vec3& w) const override {
    const float f = screen.y * 0.5f;
    return {screen.x * 0.5f + w.x / w.z * f, screen.y * 0.5f + w.y / w.z * f, w.z};
  }
  ScreenRay ScreenPointToRay(const Vec2& p) const override {
    const float f = screen.y * 0.5f;
    return {{0, 0, 0}, glm::normalize(Vec3{(p.x - screen.x * 0.5f) / f, (p.y - screen.y * 0.5f) / f, 1})};
  }
};

TEST(CanvasTest, WorldPointsAndCanvasPointsThroughACamera) {
  test::UIFixture ui(720, 1280);
  ui.Start(nullptr);
  FakeCamera cam;
  cam.screen = {720, 1280};
  Vec2 p;
  // In pixels x is 360 + 1 / 2 * 640 = 680, and dividing by the 2/3 scale gives 1020 units, which
  // is 540 + 480.
  ASSERT_TRUE(ui.canvas->WorldToCanvasPoint(cam, {1, 1, 2}, p));
  EXPECT_NEAR(p.x, 540 + 480, 1e-3f);
  EXPECT_NEAR(p.y, 960 + 480, 1e-3f);
  // This point would project onto the middle of the screen, so its negative depth alone rules it
  // out.
  EXPECT_FALSE(ui.canvas->WorldToCanvasPoint(cam, {0, 0, -3}, p)) << "behind the camera";
  const ScreenRay ray = ui.canvas->CanvasPointToRay(cam, {540, 960});
  EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace horde
