#pragma once
// A sprite drawn over its rect, tinted by colour. Filled images show only `fillAmount` of the
// sprite: horizontal and vertical fills grow from the origin edge, radial fills sweep around the
// centre from the origin side (0 bottom, 1 right, 2 top, 3 left), clockwise unless told otherwise.
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace horde {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
  HORDE_COMPONENT(Image, Graphic)
 public:
  AssetRef<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;  // clamped to [0, 1] when drawn
  int fillOrigin = 0;       // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial as above
  bool fillClockwise = true;
};

}  // namespace horde

HORDE_ENUM(horde::ImageType, {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}})
HORDE_ENUM(horde::FillMethod, {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}})
