/*
 * Tests how levels, stages and roads are linked and reports mistakes through FieldCheck, under the
 * field to mend. Nothing is changed: the checks only follow parents, children and handles. A level
 * is known by its GameControl and a stage by its SingleStageManager, and two objects count as
 * lying in the same level when LevelOf finds the same ancestor for both.
 */
#include "game_flow/level_flow_checks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "combat/enemy_behavior.h"
#include "game_flow/game_control.h"
#include "game_flow/level_control.h"
#include "game_flow/road_selection.h"
#include "game_flow/single_stage_manager.h"
#include "game_flow/stage_item.h"
#include "platform/core/game_object.h"

namespace horde {

namespace {

// The level (the object with a GameControl) that `g` lies in, or null.
const GameObject* LevelOf(const GameObject& g) {
  // The walk starts at the object itself, so a level object lies in its own level. Two objects
  // outside any level both give null and so compare equal in the checks below.
  for (const GameObject* p = &g; p; p = p->parent())
    if (p->GetComponent<GameControl>()) return p;
  return nullptr;
}

template <class T>
size_t CountBelow(const GameObject& g) {
  std::vector<T*> found;
  g.GetComponentsInChildren<T>(found, true);
  return found.size();
}

}  // namespace

void CheckLevelList(const LevelControl& control, FieldCheck& check) {
  if (!check.placed()) return;
  const GameObject* holder = nullptr;  // where the levels are placed ("Levels")
  for (size_t i = 0; i < control.LevelList.size(); ++i) {
    const GameObject* level = control.LevelList[i].Get();
    // Null entries are skipped because LevelControl::CheckFields has already reported them.
    if (!level) continue;
    if (!level->GetComponent<GameControl>())
      check.Fail("LevelList", i, "names '" + level->Path() + "', which is not a level (it has no GameControl)");
    else if (!holder)
      holder = level->parent();
  }
  // Only the parent of the first listed level that has one is searched; with no such parent there
  // are no siblings to compare.
  if (!holder) return;
  // A level placed beside the listed ones but not listed stays shown over the one being played.
  for (size_t i = 0; i < holder->childCount(); ++i) {
    const GameObject* level = holder->child(i);
    // The testing level may stay unlisted, since LevelControl::SetLevel hides it on its own.
    if (!level->GetComponent<GameControl>() || level == control.TestingLevel.Get()) continue;
    const bool listed = std::any_of(control.LevelList.begin(), control.LevelList.end(),
                                    [&](const Handle<GameObject>& h) { return h.Get() == level; });
    if (!listed)
      check.Fail("LevelList", "does not list the level '" + level->Path() + "', placed under '" + holder->Path() +
                                  "': it would stay visible over the level being played; add it to the list or "
                                  "remove it from the scene");
  }
}

void CheckStageFlow(const SingleStageManager& stage, FieldCheck& check) {
  if (!check.placed()) return;
  const GameObject& g = stage.gameObject();
  const size_t roads = CountBelow<RoadSelection>(g);
  // One road is enough to excuse an empty NextStageTG, because picking it supplies the next stage;
  // with 0 roads a stage that is not final fails.
  if (!stage.IsFinalStage && !stage.NextStageTG && roads == 0)
    check.Fail("NextStageTG",
               "is empty and the stage offers no road, and it is not the final stage: the player would be stuck "
               "here; name the next stage, add a road, or set IsFinalStage");
  if (CountBelow<EnemyBehavior>(g) == 0 && CountBelow<StageItem>(g) == 0)
    check.Fail("EnemyList",
               "is empty: no enemy and no pickup is placed below the stage, so it clears the moment the player "
               "arrives; place its zombies under the stage object");
  // An empty NextStageTG was dealt with above, so this field gets at most one message per stage.
  if (const GameObject* next = stage.NextStageTG.Get()) {
    if (!next->GetComponent<SingleStageManager>())
      check.Fail("NextStageTG", "names '" + next->Path() + "', which is not a stage (it has no SingleStageManager)");
    else if (LevelOf(*next) != LevelOf(g))
      check.Fail("NextStageTG", "names '" + next->Path() + "', a stage of another level");
  }
}

void CheckRoadLeadsWithinItsLevel(const RoadSelection& road, FieldCheck& check) {
  if (!check.placed()) return;
  const GameObject* leading = road.LeadingStage.Get();
  // The later tests dereference the target, so an empty one ends the check here.
  if (!leading) {
    check.Fail("LeadingStage", "is empty: taking this road would lead nowhere");
    return;
  }
  if (!leading->GetComponent<SingleStageManager>())
    check.Fail("LeadingStage", "names '" + leading->Path() + "', which is not a stage (it has no SingleStageManager)");
  else if (LevelOf(*leading) != LevelOf(road.gameObject()))
    check.Fail("LeadingStage", "names '" + leading->Path() + "', a stage of another level than the road's");
}

}  // namespace horde
