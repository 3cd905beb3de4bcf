#pragma once
// Placement of a UI element inside its parent's rectangle, in canvas units. Anchors are fractions
// of the parent's rectangle; sizeDelta is what the element adds to the anchors' span;
// anchoredPosition places the pivot relative to the anchors' reference point.
//
// The element's Transform mirrors the layout: its world position is the pivot point in canvas
// units (x, y, 0), and its local scale scales the element about its pivot. Whoever moves the
// Transform (a tween, a script placing an element over a screen point) moves the element: the move
// is folded into anchoredPosition at the next layout. Rotation is not used by the UI.
#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace horde {

class Canvas;

class RectTransform : public Component {
  HORDE_COMPONENT(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};
  Vec2 anchoredPosition{0.0f, 0.0f};

  // Anchors and size together: stretch to the parent with an inset of `inset` units on every side.
  void StretchToParent(float inset = 0.0f);

  // These lay out the chain of parents up to the canvas (cheap: a handful of objects). An element
  // outside any canvas answers an empty rectangle at the origin.
  UIRect canvasRect();
  UIRect screenRect();
  Vec2 canvasPosition();  // the pivot point in canvas units
  void SetCanvasPosition(Vec2 canvasPoint);
  Vec2 screenPosition();  // the pivot point in pixels
  void SetScreenPosition(Vec2 screenPoint);
  bool ContainsScreenPoint(Vec2 screenPoint);
  // The canvas this element is laid out on (the outermost one above it), or null.
  Canvas* canvas() const;

 private:
  friend struct UILayout;
  Vec2 lastLocal_{0, 0};  // the local position the layout last wrote
  bool synced_ = false;
};

}  // namespace horde
