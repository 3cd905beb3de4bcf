#pragma once
// One road out of a stage; picking it (the selection ring filled on it) decides the next stage.
#include "platform/core/component.h"

namespace horde {

class SingleStageManager;

class RoadSelection : public Component {
  HORDE_COMPONENT(RoadSelection, Component)
 public:
  void CheckFields(FieldCheck& check) const override;
  Handle<GameObject> LeadingStage;
  Handle<SingleStageManager> StageManager;
  bool IsUsed = false;

  void OnCreate() override;
  void RoadPicked();
  void TurnOffItem();
  GameObject* GetNextStage() const { return LeadingStage.Get(); }
};

}  // namespace horde
