#pragma once
// A scene with one canvas on a 1080 x 1920 screen (one pixel per canvas unit) and a pointer the
// test moves by hand.
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "test_world.h"

namespace horde::test {

inline PointerState& ScriptedPointer() {
  static PointerState p;
  return p;
}

struct UIFixture {
  TestWorld world;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;

  explicit UIFixture(int screenW = 1080, int screenH = 1920) {
    UI::SetScreenSize(screenW, screenH);
    ScriptedPointer() = {};
  }
  ~UIFixture() { UI::SetScreenSize(720, 1280); }

  // Builds the canvas, lets `build` add elements under it, then starts the scene.
  void Start(const std::function<void(Scene&, GameObject& canvasRoot)>& build) {
    world.Start([&](Scene& s) {
      canvasObject = s.CreateObject("Canvas");
      canvas = canvasObject->AddComponent<Canvas>();
      if (build) build(s, *canvasObject);
    });
    ui().SetPointerSource([] { return ScriptedPointer(); });
  }
  UISystem& ui() { return world.scene().System<UISystem>(); }

  // A box of `size` units centred on `center` (canvas units, from the bottom-left corner).
  static GameObject* Box(Scene& s, GameObject& parent, const char* name, Vec2 center, Vec2 size) {
    GameObject* g = s.CreateObject(name, &parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = size;
    rt->anchoredPosition = center;  // relative to the parent's bottom-left corner
    return g;
  }

  void Press(Vec2 at) { ScriptedPointer() = {true, true, false, at}; }
  void Hold(Vec2 at) { ScriptedPointer() = {false, true, false, at}; }
  void Release(Vec2 at) { ScriptedPointer() = {false, false, true, at}; }
  void Idle(Vec2 at) { ScriptedPointer() = {false, false, false, at}; }
};

}  // namespace horde::test
