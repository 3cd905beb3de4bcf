/*
 * Works out frames from the root canvas downwards: FrameOf climbs to the outermost enabled canvas,
 * then applies ChildFrame at each level on the way back. Layout also writes the Transforms, and
 * lastLocal_ with synced_ remembers what was written so that a later move by other code can be
 * told apart.
 */
#include "platform/ui/ui_layout.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace horde {

namespace {
// A negative size or scale flips the rect about its pivot; x 50 with width -20 becomes x 30 with
// width 20, so width and height are never negative.
UIRect RectAround(Vec2 pivotPoint, Vec2 pivot, Vec2 size, Vec2 scale) {
  const float w = size.x * scale.x, h = size.y * scale.y;
  UIRect r{pivotPoint.x - pivot.x * w, pivotPoint.y - pivot.y * h, w, h};
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}
}  // namespace

bool UILayout::IsRootCanvas(const GameObject& object) {
  const Canvas* c = object.GetComponent<Canvas>();
  if (!c || !c->enabled()) return false;
  for (const GameObject* p = object.parent(); p; p = p->parent()) {
    const Canvas* pc = p->GetComponent<Canvas>();
    if (pc && pc->enabled()) return false;
  }
  return true;
}

Canvas* UILayout::RootCanvasOf(const GameObject& object) {
  Canvas* found = nullptr;
  for (const GameObject* g = &object; g; g = g->parent()) {
    Canvas* c = g->GetComponent<Canvas>();
    // No early exit: a later hit is further out and replaces the nested canvas found before.
    if (c && c->enabled()) found = c;
  }
  return found;
}

UIFrame UILayout::CanvasFrame(Canvas& canvas) {
  UIFrame f;
  f.size = canvas.size();
  f.pivot = {0.5f, 0.5f};
  f.pivotPoint = f.size * 0.5f;
  f.scale = {1, 1};
  f.rect = {0, 0, f.size.x, f.size.y};
  Transform& t = canvas.transform();
  const Vec3 want{f.pivotPoint.x, f.pivotPoint.y, 0.0f};
  // Writing only on a difference spares the Transform needless changes.
  if (t.position() != want) t.SetPosition(want);
  return f;
}

UIFrame UILayout::ChildFrame(const UIFrame& parent, GameObject& child) {
  Transform& t = child.transform();
  Vec3 local = t.localPosition();
  const Vec3 ls = t.localScale();
  UIFrame f;
  f.scale = parent.scale * Vec2{ls.x, ls.y};
  Vec2 offset{local.x, local.y};
  if (RectTransform* rt = child.GetComponent<RectTransform>()) {
    // A move of the Transform since the last layout was made by someone else: keep it.
    if (rt->synced_ && (local.x != rt->lastLocal_.x || local.y != rt->lastLocal_.y))
      rt->anchoredPosition += Vec2{local.x, local.y} - rt->lastLocal_;
    // Offsets are measured from the parent's pivot. A parent 200 wide with pivot 0.5 starts at
    // -100; anchors 0 and 1 give -100 and 100, and a sizeDelta of -20 leaves a width of 180.
    const Vec2 parentMin = -parent.pivot * parent.size;
    const Vec2 aMin = parentMin + rt->anchorMin * parent.size;
    const Vec2 aMax = parentMin + rt->anchorMax * parent.size;
    f.size = (aMax - aMin) + rt->sizeDelta;
    f.pivot = rt->pivot;
    offset = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    if (local.x != offset.x || local.y != offset.y) t.SetLocalPosition({offset.x, offset.y, local.z});
    // Must hold exactly what was written, or the next layout would see a move nobody made.
    rt->lastLocal_ = offset;
    rt->synced_ = true;
  } else {
    f.size = parent.size;
    f.pivot = parent.pivot;
  }
  f.pivotPoint = parent.pivotPoint + parent.scale * offset;
  f.rect = RectAround(f.pivotPoint, f.pivot, f.size, f.scale);
  return f;
}

// On failure `out` and `canvasOut` stay untouched.
bool UILayout::FrameOf(GameObject& object, UIFrame& out, Canvas** canvasOut) {
  if (IsRootCanvas(object)) {
    Canvas* c = object.GetComponent<Canvas>();
    out = CanvasFrame(*c);
    if (canvasOut) *canvasOut = c;
    return true;
  }
  GameObject* parent = object.parent();
  if (!parent) return false;
  UIFrame pf;
  if (!FrameOf(*parent, pf, canvasOut)) return false;
  out = ChildFrame(pf, object);
  return true;
}

}  // namespace horde
