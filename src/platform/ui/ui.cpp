/*
 * Passes screen sizes on to Screen and pointer questions to the UISystem of the current engine's
 * scene. With no engine, scene or UISystem, the pointer questions answer false.
 */
#include "platform/ui/ui.h"

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/ui/ui_system.h"

namespace horde {

void UI::SetScreenSize(int width, int height) {
  // A size that is not positive is ignored, keeping the previous one.
  if (width > 0 && height > 0) Screen::SetSize(width, height, Screen::pixelsPerPoint());
}

Vec2 UI::ScreenSize() {
  return Screen::size();
}

bool UI::IsScreenPointOverUI(Vec2 screenPoint) {
  Engine* e = Engine::Current();
  if (!e || !e->hasScene()) return false;
  UISystem* ui = e->scene().FindSystem<UISystem>();
  return ui && ui->IsOverUI(screenPoint);
}

bool UI::IsPointerOverUI() {
  Engine* e = Engine::Current();
  if (!e || !e->hasScene()) return false;
  UISystem* ui = e->scene().FindSystem<UISystem>();
  return ui && ui->IsOverUI(ui->ReadPointer().position);
}

}  // namespace horde
