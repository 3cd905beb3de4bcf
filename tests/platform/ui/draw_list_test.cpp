/*
 * Checks what the UI hands to the renderer: the flattened draw list and the generated icon atlas.
 * The first test builds two canvases, then compares the items' order, colours and pixel sizes, and
 * builds again after switching elements off. The second test scans the atlas pixels to see that an
 * icon is filled enough and keeps clear of its cell's border.
 */
#include <gtest/gtest.h>

#include "platform/core/asset_database.h"
#include "platform/ui/icon_atlas.h"
#include "ui_fixture.h"

namespace horde {
namespace {

TEST(DrawListTest, CanvasesBySortingOrderThenHierarchyWithGroupAlphaInPixels) {
  test::UIFixture ui(720, 1280);  // 2/3 pixel per unit
  Image *panel = nullptr, *bar = nullptr, *hiddenImage = nullptr, *overlay = nullptr;
  Label* price = nullptr;
  GameObject* hidden = nullptr;
  ui.Start([&](Scene& s, GameObject& root) {
    // A second canvas, later in the hierarchy but sorted below the first.
    GameObject* top = s.CreateObject("Backdrop Canvas");
    top->AddComponent<Canvas>()->sortingOrder = -1;
    overlay = test::UIFixture::Box(s, *top, "Fade", {540, 960}, {1080, 1920})->AddComponent<Image>();

    GameObject* p = test::UIFixture::Box(s, root, "Panel", {540, 960}, {600, 300});
    panel = p->AddComponent<Image>();
    panel->color = {0.2f, 0.2f, 0.2f, 0.8f};
    p->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* b = test::UIFixture::Box(s, *p, "Bar", {300, 150}, {300, 30});
    bar = b->AddComponent<Image>();
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Radial360;
    // Out of range on purpose; the item must carry 1 while the component is given 1.7.
    bar->fillAmount = 1.7f;
    price = b->AddComponent<Label>();
    price->text = "150";
    price->fontSize = 60;
    hidden = test::UIFixture::Box(s, *p, "Hidden", {10, 10}, {10, 10});
    hiddenImage = hidden->AddComponent<Image>();
  });
  hidden->SetActive(false);
  UIDrawList list;
  ui.ui().BuildDrawList(list);
  // Fade, Panel, then Bar's image and its label; the inactive object adds nothing.
  ASSERT_EQ(list.items.size(), 4u);
  EXPECT_EQ(list.items[0].color, overlay->color) << "the lower sorting order draws first";
  EXPECT_EQ(list.items[1].kind, UIDrawItem::Kind::Quad);
  EXPECT_FLOAT_EQ(list.items[1].color.a, 0.4f) << "0.8 times the group's 0.5";
  // The panel's left edge is 540 - 300 = 240 units, or 160 pixels.
  EXPECT_NEAR(list.items[1].rect.x, 240 * 2.0f / 3, 1e-3f);
  EXPECT_NEAR(list.items[1].rect.width, 400, 1e-3f);
  EXPECT_EQ(list.items[2].fillMethod, FillMethod::Radial360);
  EXPECT_FLOAT_EQ(list.items[2].fillAmount, 1.0f) << "clamped";
  EXPECT_FLOAT_EQ(list.items[2].color.a, 0.5f) << "group alpha reaches the children";
  EXPECT_EQ(list.items[3].kind, UIDrawItem::Kind::Text);
  EXPECT_EQ(*list.items[3].text, "150");
  EXPECT_NEAR(list.items[3].fontSize, 40, 1e-3f);

  bar->SetEnabled(false);
  price->text.clear();
  // The same list is passed again, so a size of 2 (Fade and Panel) also shows that a build
  // replaces the old items instead of adding to them.
  ui.ui().BuildDrawList(list);
  EXPECT_EQ(list.items.size(), 2u) << "disabled images and empty labels draw nothing";
  (void)panel;
  (void)hiddenImage;
}

TEST(IconAtlasTest, EveryIconIsDrawnInsideItsOwnCell) {
  AssetDatabase db;
  ASSERT_TRUE(BuildIconAtlas(db));
  EXPECT_FALSE(BuildIconAtlas(db)) << "a second build would clash with the first";
  const SpriteAtlas* atlas = db.Find<SpriteAtlas>("ui_icons");
  ASSERT_NE(atlas, nullptr);
  for (std::string_view id : IconIds()) {
    const Sprite* s = db.Find<Sprite>(id);
    ASSERT_NE(s, nullptr) << id;
    ASSERT_EQ(s->atlas.Get(), atlas);
    const int x0 = static_cast<int>(s->rect.x), y0 = static_cast<int>(s->rect.y);
    // The sprite's rectangle is a four-part vector: x and y are the corner, z the width and w the
    // height.
    const int w = static_cast<int>(s->rect.z), h = static_cast<int>(s->rect.w);
    // These bounds must hold before the loop below indexes the pixels.
    ASSERT_LE(x0 + w, atlas->width);
    ASSERT_LE(y0 + h, atlas->height);
    int covered = 0, edge = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        // Four bytes per pixel, rows packed at atlas width; offset 3 is alpha.
        const int a = atlas->pixels[(static_cast<size_t>(y) * atlas->width + x) * 4 + 3];
        covered += a > 128;
        const bool border = x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1;
        if (border && a > 0 && id != "ui_white" && id != "ui_rounded") ++edge;  // panels fill to the edge
      }
    // More than a twentieth of the cell must be over half opaque: for a 64 x 64 cell, at least 205
    // pixels.
    EXPECT_GT(covered, w * h / 20) << id << " is nearly empty";
    EXPECT_EQ(edge, 0) << id << " touches its sprite's edge and would bleed when filtered";
  }
}

}  // namespace
}  // namespace horde
