#pragma once
// The UI's global questions: the size of the screen the canvases map onto, and whether the primary
// pointer (mouse or first touch) is over an element that takes it.
#include "platform/math/math.h"

namespace horde {

class UI {
 public:
  // The window's drawable (or the virtual screen of a headless run) in pixels: the one Screen size
  // that cameras and the pointer share too. The default is 720 x 1280.
  static void SetScreenSize(int width, int height);
  static Vec2 ScreenSize();

  // True when the primary pointer is over an active, enabled raycast-target image or label whose
  // canvas groups all block raycasts and are interactable. Game code asks this to keep a touch
  // meant for a control from turning or firing.
  static bool IsPointerOverUI();
  // The same question for any screen point (pixels, origin bottom-left).
  static bool IsScreenPointOverUI(Vec2 screenPoint);
};

}  // namespace horde
