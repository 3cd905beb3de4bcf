/*
 * Asks each component class of the screens for its static type in a single call; a component added
 * to this folder needs its own line in the list to be included.
 */
#include "screens/module.h"

#include "screens/end_level_manager.h"
#include "screens/game_ui_control.h"
#include "screens/gameplay_ui.h"
#include "screens/instruction_control.h"
#include "screens/level_caption_label.h"
#include "screens/player_options.h"
#include "screens/selection_ring_view.h"
#include "screens/threat_markers.h"

namespace horde {

void RegisterScreensTypes() {
  EndLevelManager::StaticType();
  GameplayUI::StaticType();
  GameUIControl::StaticType();
  InstructionControl::StaticType();
  PlayerOptions::StaticType();
  ThreatMarkers::StaticType();
  LevelCaptionLabel::StaticType();
  SelectionRingView::StaticType();
}

}  // namespace horde
