/*
 * Asks each listed UI type for its StaticType in one pass and drops the results, so the calls
 * count only for their effect. Bases come before derived types.
 */
#include "platform/ui/module.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

namespace horde {

void RegisterUiTypes() {
  Canvas::StaticType();
  RectTransform::StaticType();
  CanvasGroup::StaticType();
  Graphic::StaticType();
  Image::StaticType();
  Label::StaticType();
  ButtonCall::StaticType();
  Button::StaticType();
  SpriteAtlas::StaticType();
  Sprite::StaticType();
}

}  // namespace horde
