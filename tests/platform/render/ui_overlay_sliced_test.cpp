// Sliced images: the sprite's border keeps its pixel size and only the middle stretches.
#include <gtest/gtest.h>

#include "platform/render/overlay_batch.h"
#include "platform/render/ui_overlay.h"
#include "platform/ui/draw_list.h"

namespace horde {
namespace {

struct Box {
  Vec2 min, max;
};
// Starts from the first corner and widens over all four, so the result does not depend on the
// order in which a quad lists its corners.
Box BoundsOf(const OverlayBatch::Quad& q) {
  Box b{q.p[0], q.p[0]};
  for (const Vec2& p : q.p) b.min = glm::min(b.min, p), b.max = glm::max(b.max, p);
  return b;
}

struct SlicedImage : ::testing::Test {
  SpriteAtlas page;
  Sprite sprite;
  UIDrawList list;
  OverlayBatch batch;
  void SetUp() override {
    page.width = page.height = 100;
    page.pixels.assign(100 * 100 * 4, 255);
    sprite.atlas = AssetRef<SpriteAtlas>(&page);
    sprite.rect = {0, 0, 100, 100};
    sprite.border = {20, 20, 20, 20};
  }
  // Appends the whole list, not just the new item. A test that draws twice must clear both the
  // list and the batch in between, or the first item is counted again.
  void Draw(UIRect rect, ImageType type) {
    UIDrawItem item;
    item.rect = rect;
    item.sprite = &sprite;
    item.imageType = type;
    list.items.push_back(item);
    AppendUIDrawList(list, batch);
  }
};

TEST_F(SlicedImage, CornersKeepTheirSizeOnAWideRect) {
  Draw({10, 10, 400, 100}, ImageType::Sliced);
  ASSERT_EQ(batch.items().size(), 9u);
  // Quads run row by row from the bottom left: 0 is this corner, 4 the middle and 8 the top right.
  const Box corner = BoundsOf(batch.quad(0));  // bottom left
  EXPECT_EQ(corner.min, Vec2(10, 10));
  EXPECT_EQ(corner.max, Vec2(30, 30));
  const OverlayBatch::Quad& q = batch.quad(0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_GE(q.uv[k].x, 0.0f);
    EXPECT_LE(q.uv[k].x, 0.2f + 1e-6f) << "the corner shows only the sprite's corner";
    // Texture v runs downwards: a 20-pixel border on a 100-pixel sprite puts the bottom row
    // between 0.8 and 1.
    EXPECT_GE(q.uv[k].y, 0.8f - 1e-6f) << "the bottom row reads the sprite's bottom";
  }
  const Box middle = BoundsOf(batch.quad(4));
  EXPECT_EQ(middle.min, Vec2(30, 30));
  // The rect spans 10 to 410 across and 10 to 110 up; taking 20 off each far side leaves 390 and
  // 90.
  EXPECT_EQ(middle.max, Vec2(390, 90));
  const Box topRight = BoundsOf(batch.quad(8));
  EXPECT_EQ(topRight.min, Vec2(390, 90));
  EXPECT_EQ(topRight.max, Vec2(410, 110));
}

TEST_F(SlicedImage, BorderShrinksOnARectSmallerThanIt) {
  // Two 20-pixel borders need 40 pixels but the width is 20, so they are halved to 10. The height
  // has room to spare, yet shrinks by the same factor and keeps the corner square.
  Draw({0, 0, 20, 200}, ImageType::Sliced);
  const Box corner = BoundsOf(batch.quad(0));
  EXPECT_EQ(corner.max, Vec2(10, 10)) << "both borders fit the 20-pixel width";
}

TEST_F(SlicedImage, SimpleImageAndBorderlessSpriteStayOneQuad) {
  Draw({0, 0, 400, 100}, ImageType::Simple);
  EXPECT_EQ(batch.items().size(), 1u);
  sprite.border = {0, 0, 0, 0};
  list.Clear();
  batch.Clear();
  Draw({0, 0, 400, 100}, ImageType::Sliced);
  EXPECT_EQ(batch.items().size(), 1u);
}

}  // namespace
}  // namespace horde
