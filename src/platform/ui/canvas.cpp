/*
 * Converts between screen pixels, canvas units and world points, with the scale worked out from
 * the screen size at each call, so nothing stored goes stale when the screen changes.
 */
#include "platform/ui/canvas.h"

#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Canvas)
void Canvas::Describe(TypeBuilder<Canvas>& b) {
  b.Field("referenceResolution", &Canvas::referenceResolution).Field("sortingOrder", &Canvas::sortingOrder);
}

// A size that is not positive gives 1, which callers can divide by. For the default reference on a
// 540 x 1200 screen the ratios are 0.5 and 0.625, so 0.5 wins.
float Canvas::ScaleFor(Vec2 reference, Vec2 screen) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  return std::min(screen.x / reference.x, screen.y / reference.y);
}

float Canvas::scaleFactor() const {
  return ScaleFor(referenceResolution, UI::ScreenSize());
}

Vec2 Canvas::size() const {
  return UI::ScreenSize() / scaleFactor();
}

bool Canvas::WorldToCanvasPoint(const ScreenProjector& camera, const Vec3& world, Vec2& out) const {
  const Vec3 s = camera.WorldToScreenPoint(world);
  // Set even for a point behind the camera.
  out = ScreenToCanvas({s.x, s.y});
  return s.z > 0.0f;
}

ScreenRay Canvas::CanvasPointToRay(const ScreenProjector& camera, Vec2 canvasPoint) const {
  return camera.ScreenPointToRay(CanvasToScreen(canvasPoint));
}

void Canvas::OnEnable() {
  scene().System<UISystem>().AddCanvas(this);
}
void Canvas::OnDisable() {
  if (UISystem* ui = scene().FindSystem<UISystem>()) ui->RemoveCanvas(this);
}

}  // namespace horde
