/*
 * Answers where an element sits, and moves it, by laying out its chain of parents anew on each
 * call. Even the plain queries can therefore write Transforms and fold outside moves into
 * anchoredPosition. Screen values are canvas values times the root canvas's scale factor.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_layout.h"

namespace horde {

HORDE_DEFINE_COMPONENT(RectTransform)
void RectTransform::Describe(TypeBuilder<RectTransform>& b) {
  b.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

void RectTransform::StretchToParent(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // With a centred pivot, an inset of 10 in a parent 200 wide gives a width of 200 - 20 = 180,
  // with 10 free on both sides.
  sizeDelta = {-2 * inset, -2 * inset};
  anchoredPosition = {0, 0};
}

UIRect RectTransform::canvasRect() {
  UIFrame f;
  return UILayout::FrameOf(gameObject(), f) ? f.rect : UIRect{};
}

UIRect RectTransform::screenRect() {
  UIFrame f;
  Canvas* c = nullptr;
  if (!UILayout::FrameOf(gameObject(), f, &c)) return {};
  return f.rect.Scaled(c->scaleFactor());
}

Vec2 RectTransform::canvasPosition() {
  UIFrame f;
  return UILayout::FrameOf(gameObject(), f) ? f.pivotPoint : Vec2{0, 0};
}

void RectTransform::SetCanvasPosition(Vec2 canvasPoint) {
  UIFrame parentFrame, f;
  GameObject* parent = gameObject().parent();
  // A root canvas is placed by CanvasFrame, not by anchors, so it is left where it is.
  if (UILayout::IsRootCanvas(gameObject()) || !parent || !UILayout::FrameOf(*parent, parentFrame)) return;
  // This folds in a pending Transform move first, so the delta starts from the current place.
  f = UILayout::ChildFrame(parentFrame, gameObject());
  // The pivot moves by the parents' scale times a change of anchoredPosition.
  const Vec2 delta = canvasPoint - f.pivotPoint;
  // Under a parent scale of 2, a move of 10 canvas units adds 5. At scale 0 no change could move
  // the pivot, so that axis is skipped.
  if (parentFrame.scale.x != 0) anchoredPosition.x += delta.x / parentFrame.scale.x;
  if (parentFrame.scale.y != 0) anchoredPosition.y += delta.y / parentFrame.scale.y;
  UILayout::ChildFrame(parentFrame, gameObject());  // write the Transform now
}

Vec2 RectTransform::screenPosition() {
  UIFrame f;
  Canvas* c = nullptr;
  if (!UILayout::FrameOf(gameObject(), f, &c)) return {0, 0};
  return f.pivotPoint * c->scaleFactor();
}

void RectTransform::SetScreenPosition(Vec2 screenPoint) {
  if (Canvas* c = canvas()) SetCanvasPosition(c->ScreenToCanvas(screenPoint));
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) {
  return screenRect().Contains(screenPoint);
}

Canvas* RectTransform::canvas() const {
  return UILayout::RootCanvasOf(gameObject());
}

}  // namespace horde
