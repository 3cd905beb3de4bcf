/*
 * Reports a picked road to its stage: RoadPicked marks the road used, logs the way taken, hands
 * the stage its target and then hides the road, while TurnOffItem only hides it.
 */
#include "game_flow/road_selection.h"

#include "game_flow/level_flow_checks.h"
#include "game_flow/single_stage_manager.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"

namespace horde {

HORDE_DEFINE_COMPONENT(RoadSelection)
void RoadSelection::CheckFields(FieldCheck& check) const {
  CheckRoadLeadsWithinItsLevel(*this, check);
}

void RoadSelection::Describe(TypeBuilder<RoadSelection>& b) {
  b.Field("LeadingStage", &RoadSelection::LeadingStage).Field("IsUsed", &RoadSelection::IsUsed);
}

void RoadSelection::OnCreate() {
  // StageManager is not a described field, so it is looked up among the parents: a road has to be
  // placed under its stage, or picking it tells no stage.
  StageManager = Handle<SingleStageManager>(GetComponentInParent<SingleStageManager>(true));
}

void RoadSelection::RoadPicked() {
  IsUsed = true;
  // For designers reading the log: which way the player went.
  LogLine line;
  line << "Road taken: ";
  AppendPath(line, gameObject());
  line << " -> ";
  if (LeadingStage)
    AppendPath(line, *LeadingStage);
  else
    line << "(no stage)";
  line.Info();
  if (StageManager) StageManager->RoadPicked(LeadingStage.Get());
  gameObject().SetActive(false);
}

void RoadSelection::TurnOffItem() {
  gameObject().SetActive(false);
}

}  // namespace horde
