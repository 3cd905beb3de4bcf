#pragma once
// What the renderer draws for the UI, in order, in screen pixels (origin bottom-left). Items point
// at the components' own data (sprite, text), valid until the scene changes them.
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace horde {

struct UIDrawItem {
  enum class Kind { Quad, Text };
  Kind kind = Kind::Quad;
  UIRect rect;  // screen pixels
  Color color;  // the graphic's colour with the groups' alpha multiplied in
  // Quad
  const Sprite* sprite = nullptr;  // null: a plain rectangle of `color`
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;  // in [0, 1]
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Text
  const std::string* text = nullptr;
  float fontSize = 0;  // pixels
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool bold = false;
};

struct UIDrawList {
  std::vector<UIDrawItem> items;
  void Clear() { items.clear(); }  // keeps capacity: the frame loop allocates nothing
};

}  // namespace horde
