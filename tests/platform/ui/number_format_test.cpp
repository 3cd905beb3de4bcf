/*
 * Checks the whole-number text shown in labels, through both forms of FormatNumber0 and through
 * Label::SetNumber.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/label.h"

namespace horde {
namespace {

// 0.49999997f is the float just below one half; adding 0.5f to it rounds to 1, so a plain
// add-and-floor would print "1".
TEST(FormatNumber0Test, RoundsHalvesAwayFromZeroWithoutSeparators) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {12.5f, "13"},
      {13.5f, "14"},
      {0.4f, "0"},
      {0.5f, "1"},
      {0.49999997f, "0"},
      {-2.5f, "-3"},
      {-2.4f, "-2"},
      {-0.4f, "0"},
      {-0.0f, "0"},
      {99.99f, "100"},
      {1650.0f, "1650"},
      {123456.0f, "123456"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  // Shared by the cases, so leftovers would show, as when "NaN" follows "Infinity".
  std::string reused;
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber0(c.value), c.text) << c.value;
    EXPECT_EQ(FormatNumber0(c.value, reused), c.text) << c.value;
  }
}

TEST(FormatNumber0Test, LabelsShowNumbersWithThePattern) {
  Label label;
  label.SetNumber(0.999f * 100);
  EXPECT_EQ(label.text, "100");
  label.SetNumber(0.99f * 100);
  EXPECT_EQ(label.text, "99");
}

}  // namespace
}  // namespace horde
