#include "platform/ui/ui.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace horde {

namespace {
Vec2 gScreenSize{720.0f, 1280.0f};
}

void UI::SetScreenSize(int width, int height) {
  if (width > 0 && height > 0) gScreenSize = {static_cast<float>(width), static_cast<float>(height)};
}

Vec2 UI::ScreenSize() {
  return gScreenSize;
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
