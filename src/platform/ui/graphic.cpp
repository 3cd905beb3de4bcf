/*
 * Lists the fields of Graphic, Image and CanvasGroup for their type descriptions, under the names
 * scene data uses; renaming a string here breaks the link to scenes that hold the old name.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Graphic)
void Graphic::Describe(TypeBuilder<Graphic>& b) {
  b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

HORDE_DEFINE_COMPONENT(Image)
void Image::Describe(TypeBuilder<Image>& b) {
  // Only Image's own fields stand here; color and raycastTarget are described by Graphic.
  b.Field("sprite", &Image::sprite)
      // "type" is taken by the component's own type name in scene data.
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount, {0.0, 1.0})
      .Field("fillOrigin", &Image::fillOrigin, {0.0, 3.0})
      .Field("fillClockwise", &Image::fillClockwise);
}

HORDE_DEFINE_COMPONENT(CanvasGroup)
void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& b) {
  b.Field("alpha", &CanvasGroup::alpha, {0.0, 1.0})
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace horde
