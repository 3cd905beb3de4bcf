#include "game_flow/road_selection.h"

#include "game_flow/single_stage_manager.h"

namespace horde {

HORDE_DEFINE_COMPONENT(RoadSelection)
void RoadSelection::Describe(TypeBuilder<RoadSelection>& b) {
  b.Field("LeadingStage", &RoadSelection::LeadingStage).Field("IsUsed", &RoadSelection::IsUsed);
}

void RoadSelection::OnCreate() {
  StageManager = Handle<SingleStageManager>(GetComponentInParent<SingleStageManager>(true));
}

void RoadSelection::RoadPicked() {
  IsUsed = true;
  if (StageManager) StageManager->RoadPicked(LeadingStage.Get());
  gameObject().SetActive(false);
}

void RoadSelection::TurnOffItem() {
  gameObject().SetActive(false);
}

}  // namespace horde
