#pragma once
// Root of a UI tree. Canvas units map to pixels with one uniform scale: the largest at which the
// whole reference area (portrait 1080 x 1920) fits on the screen. The canvas then covers the whole
// screen, so it is 1080 units wide on a portrait phone and taller or wider where the screen's
// shape differs; a distance in units is the same fraction of the reference area on every screen.
// Canvas point (0, 0) is the screen's bottom-left corner.
#include "platform/core/component.h"
#include "platform/ui/screen_projector.h"
#include "platform/ui/ui_rect.h"

namespace horde {

class Canvas : public Component {
  HORDE_COMPONENT(Canvas, Component)
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  int sortingOrder = 0;  // canvases draw in this order, then in hierarchy order

  // Pixels per canvas unit.
  float scaleFactor() const;
  // The canvas in units; covers the screen.
  Vec2 size() const;
  UIRect rect() const { return {0, 0, size().x, size().y}; }

  Vec2 ScreenToCanvas(Vec2 screen) const { return screen / scaleFactor(); }
  Vec2 CanvasToScreen(Vec2 canvas) const { return canvas * scaleFactor(); }
  // A world point seen by a camera, in canvas units; false when it is behind the camera.
  bool WorldToCanvasPoint(const ScreenProjector& camera, const Vec3& world, Vec2& out) const;
  ScreenRay CanvasPointToRay(const ScreenProjector& camera, Vec2 canvasPoint) const;

  // Pure form of the mapping, for any screen.
  static float ScaleFor(Vec2 reference, Vec2 screen);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace horde
