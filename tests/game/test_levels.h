#pragma once
// Levels for the game-flow tests: each a GameControl whose only stage is its final one, listed in
// the level controller in order.
#include <string>

#include "game_flow/game_control.h"
#include "game_flow/level_control.h"
#include "game_flow/single_stage_manager.h"
#include "platform/core/scene.h"

namespace horde::test {

inline GameObject* AddOneStageLevel(Scene& s, GameObject* parent, const std::string& name) {
  GameObject* level = s.CreateObject(name, parent);
  auto* gc = level->AddComponent<GameControl>();
  GameObject* stage = s.CreateObject("Stage 1", level);
  stage->AddComponent<SingleStageManager>()->IsFinalStage = true;
  gc->FirstStage = Handle<GameObject>(stage);
  return level;
}

// "Levels/Level 1" ... "Levels/Level <count>", each added to the controller's list.
inline GameObject* AddOneStageLevels(Scene& s, LevelControl& lc, int count) {
  GameObject* root = s.CreateObject("Levels");
  for (int i = 0; i < count; ++i)
    lc.LevelList.emplace_back(AddOneStageLevel(s, root, "Level " + std::to_string(i + 1)));
  return root;
}

}  // namespace horde::test
