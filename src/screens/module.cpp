#include "screens/module.h"

#include "screens/end_level_manager.h"
#include "screens/game_ui_control.h"
#include "screens/gameplay_ui.h"
#include "screens/instruction_control.h"

namespace horde {

void RegisterScreensTypes() {
  EndLevelManager::StaticType();
  GameplayUI::StaticType();
  GameUIControl::StaticType();
  InstructionControl::StaticType();
}

}  // namespace horde
