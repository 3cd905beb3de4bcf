// Labels on the overlay: a line break starts a new line, and the lines stand in the rect as one
// block, where a single line of the same alignment would stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/overlay_batch.h"
#include "platform/render/ui_overlay.h"
#include "platform/ui/draw_list.h"

namespace horde {
namespace {

struct Line {
  std::string text;
  float y;
};

// Lays out one label and returns its drawn lines in batch order. The item only points at the text,
// so the string has to live until the list is appended; each line's text is copied out because the
// batch ends with this function.
std::vector<Line> Lay(const std::string& text, TextAlignment alignment) {
  UIDrawList list;
  UIDrawItem item;
  item.kind = UIDrawItem::Kind::Text;
  item.rect = {0, 100, 400, 300};  // y from 100 up to 400
  item.text = &text;
  item.fontSize = 40;
  item.alignment = alignment;
  list.items.push_back(item);
  OverlayBatch batch;
  AppendUIDrawList(list, batch);
  std::vector<Line> lines;
  for (const auto& it : batch.items()) {
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(it.isText);
    const OverlayBatch::Text& t = batch.text(it.index);
    lines.push_back({std::string(batch.textOf(t)), t.position.y});
  }
  return lines;
}

TEST(OverlayText, ALineBreakStartsANewLineAndTheBlockKeepsTheAlignment) {
  const struct {
    TextAlignment alignment;
    // One line is 40 * 1.17 = 46.8 high and y is its middle, so it stands half a line, 23.4,
    // inside the edge: 376.6 at the top, 123.4 at the bottom, and 250 when centred between 100 and
    // 400.
    float firstMiddleOneLine;  // where a single line stands
  } cases[] = {{TextAlignment::UpperCenter, 400 - 40 * 1.17f * 0.5f},
               {TextAlignment::MiddleCenter, 250},
               {TextAlignment::LowerCenter, 100 + 40 * 1.17f * 0.5f}};
  const float line = 40 * 1.17f;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    const std::vector<Line> one = Lay("SIMULATED AD", c.alignment);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].y, c.firstMiddleOneLine, 1e-3f);

    const std::vector<Line> two = Lay("SIMULATED AD\nInterstitial", c.alignment);
    ASSERT_EQ(two.size(), 2u) << "no line-break glyph is drawn";
    EXPECT_EQ(two[0].text, "SIMULATED AD");
    EXPECT_EQ(two[1].text, "Interstitial");
    EXPECT_NEAR(two[0].y - two[1].y, line, 1e-3f) << "the second line stands below the first";
    const float blockMiddle = (two[0].y + two[1].y) * 0.5f;
    // Two lines make a block 93.6 high, whose middle lies one full line from the edge it is
    // aligned to: 353.2 for upper and 146.8 for lower. A centred block keeps its middle at 250
    // however many lines it has.
    const float expected = c.alignment == TextAlignment::UpperCenter   ? 400 - line
                           : c.alignment == TextAlignment::LowerCenter ? 100 + line
                                                                       : 250;
    EXPECT_NEAR(blockMiddle, expected, 1e-3f);
  }
  // Three lines are laid out but two are drawn. A and B end up two line heights apart, 93.6,
  // because the empty line between them still moves B down.
  EXPECT_EQ(Lay("A\n\nB", TextAlignment::MiddleCenter).size(), 2u) << "an empty line takes room but draws nothing";
  EXPECT_NEAR(Lay("A\n\nB", TextAlignment::MiddleCenter)[0].y - Lay("A\n\nB", TextAlignment::MiddleCenter)[1].y,
              2 * line, 1e-3f);
}

}  // namespace
}  // namespace horde
