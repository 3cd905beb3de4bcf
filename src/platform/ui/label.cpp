/*
 * Describes the label's fields and turns numbers into whole-number text, with NaN and the
 * infinities spelled out before any rounding.
 */
#include "platform/ui/label.h"

#include <cmath>
#include <cstdio>

namespace horde {

HORDE_DEFINE_COMPONENT(Label)
void Label::Describe(TypeBuilder<Label>& b) {
  b.Field("text", &Label::text)
      .Field("fontSize", &Label::fontSize, {0.0, {}})
      .Field("alignment", &Label::alignment)
      .Field("bold", &Label::bold);
}

void Label::SetNumber(float value) {
  FormatNumber0(value, text);
}

const std::string& FormatNumber0(float value, std::string& out) {
  if (std::isnan(value)) return out = "NaN";
  if (std::isinf(value)) return out = value > 0 ? "Infinity" : "-Infinity";
  // std::round takes halves away from zero; a result of -0 must not print its sign.
  double r = std::round(static_cast<double>(value));
  // -0.4 rounds to -0.0, which compares equal to zero and is replaced by positive zero here.
  if (r == 0.0) r = 0.0;
  // The largest float has 39 digits, so sign and terminator fit too.
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.0f", r);
  out.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string FormatNumber0(float value) {
  std::string s;
  FormatNumber0(value, s);
  return s;
}

}  // namespace horde
