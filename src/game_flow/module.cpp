/*
 * Calls StaticType on the eight components of the game flow for its effect, in a list that
 * RegisterGameTypes repeats line by line, so the two need to be changed together.
 */
#include "game_flow/module.h"

#include "game_flow/game_control.h"
#include "game_flow/level_caption.h"
#include "game_flow/level_control.h"
#include "game_flow/level_mood.h"
#include "game_flow/road_selection.h"
#include "game_flow/save_manager.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stage_item.h"

namespace horde {

void RegisterGameFlowTypes() {
  SaveManager::StaticType();
  LevelControl::StaticType();
  LevelCaption::StaticType();
  LevelMood::StaticType();
  GameControl::StaticType();
  SingleStageManager::StaticType();
  RoadSelection::StaticType();
  StageItem::StaticType();
}

}  // namespace horde
