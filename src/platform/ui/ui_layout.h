#pragma once
// Private to the UI module: how one object's frame follows from its parent's.
#include "platform/ui/ui_rect.h"

namespace horde {

class Canvas;
class GameObject;
class RectTransform;

// Where an object sits: its pivot point and rect in canvas units, the size of its own (unscaled)
// rect, its pivot and the product of local scales from the canvas down.
struct UIFrame {
  Vec2 pivotPoint{0, 0};
  Vec2 scale{1, 1};
  Vec2 size{0, 0};
  Vec2 pivot{0.5f, 0.5f};
  UIRect rect;
};

struct UILayout {
  // The frame of a root canvas; also places the canvas object's Transform at the canvas centre.
  static UIFrame CanvasFrame(Canvas& canvas);
  // The frame of `child` inside `parent`, writing child's Transform to match. An object without a
  // RectTransform spans its parent's rect, offset by its own local position.
  static UIFrame ChildFrame(const UIFrame& parent, GameObject& child);
  // The frame of any object through its chain of parents; false when no canvas is above it.
  static bool FrameOf(GameObject& object, UIFrame& out, Canvas** canvas = nullptr);
  // The outermost enabled canvas at or above an object, or null.
  static Canvas* RootCanvasOf(const GameObject& object);
  static bool IsRootCanvas(const GameObject& object);
};

}  // namespace horde
