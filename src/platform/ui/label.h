#pragma once
// Text drawn in its rect. Labels take no pointer by default: a number over a button or over the
// game view should not swallow the touch meant for what lies under it.
#include <string>

#include "platform/ui/graphic.h"

namespace horde {

enum class TextAlignment {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Label : public Graphic {
  HORDE_COMPONENT(Label, Graphic)
 public:
  Label() { raycastTarget = false; }

  std::string text;
  float fontSize = 48.0f;  // canvas units (cap height is the renderer's business)
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool bold = true;

  // The text of a number with the pattern "0" (see FormatNumber0).
  void SetNumber(float value);
};

// A number with the pattern "0": rounded to the nearest whole number, halves away from zero, no
// decimal point, no group separators. 12.5 → "13", 0.4 → "0", -2.5 → "-3", -0.4 → "0".
std::string FormatNumber0(float value);
// The same into a caller's buffer (no allocation once the buffer has grown): returns the text.
const std::string& FormatNumber0(float value, std::string& out);

}  // namespace horde

HORDE_ENUM(horde::TextAlignment, {{"UpperLeft", 0},
                                  {"UpperCenter", 1},
                                  {"UpperRight", 2},
                                  {"MiddleLeft", 3},
                                  {"MiddleCenter", 4},
                                  {"MiddleRight", 5},
                                  {"LowerLeft", 6},
                                  {"LowerCenter", 7},
                                  {"LowerRight", 8}})
