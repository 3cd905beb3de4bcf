#pragma once
// The scene's UI: keeps the canvases, lays them out, sends the primary pointer's press, held,
// release and click to buttons (in the frame's pointer-event phase, right after input sampling),
// answers hit tests, and builds the draw list for the renderer.
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/object.h"
#include "platform/ui/draw_list.h"

namespace horde {

class Button;
class Canvas;
class Graphic;
class GameObject;
class Scene;

// The primary pointer for one frame.
struct PointerState {
  bool down = false;    // went down this frame
  bool held = false;    // is down this frame (also on the frame it went down)
  bool up = false;      // was released this frame
  Vec2 position{0, 0};  // pixels, origin bottom-left
};

// The input module's primary pointer (mouse button 0 or the first touch).
PointerState ReadPrimaryPointer();

class UISystem : public FrameSystem {
 public:
  explicit UISystem(Scene& scene);

  void PointerEvents(Scene&) override;

  // Topmost graphic at a screen point that takes the pointer (see UI::IsPointerOverUI), or null.
  Graphic* GraphicAt(Vec2 screenPoint);
  // The button a press at this point would go to, or null.
  Button* ButtonAt(Vec2 screenPoint);
  bool IsOverUI(Vec2 screenPoint) { return GraphicAt(screenPoint) != nullptr; }

  // Every visible image and label of every canvas, in draw order (canvases by sortingOrder, then
  // hierarchy; inside a canvas, hierarchy order, an object's image before its label).
  void BuildDrawList(UIDrawList& out);

  // Lays out every canvas now (writes the Transforms of UI objects).
  void Layout();

  // Replaces the input module as the pointer source (tools and tests that drive the UI directly).
  void SetPointerSource(PointerState (*source)()) { pointerSource_ = source; }
  PointerState ReadPointer() const { return pointerSource_ ? pointerSource_() : ReadPrimaryPointer(); }

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  const std::vector<Canvas*>& canvases();

 private:
  void SortCanvases();

  Scene& scene_;
  std::vector<Canvas*> canvases_;
  bool canvasesDirty_ = false;
  Handle<Button> pressed_;
  PointerState (*pointerSource_)() = nullptr;
};

}  // namespace horde
