#pragma once
// What --check-data says about the way levels flow, which no single field can show: levels placed
// but never played, stages that lead nowhere or clear at once, roads into another level. Each is a
// mistake that loads fine and then strands the player or shows the wrong thing.
namespace horde {

class FieldCheck;
class LevelControl;
class RoadSelection;
class SingleStageManager;

void CheckLevelList(const LevelControl& control, FieldCheck& check);
void CheckStageFlow(const SingleStageManager& stage, FieldCheck& check);
void CheckRoadLeadsWithinItsLevel(const RoadSelection& road, FieldCheck& check);

}  // namespace horde
