#pragma once
// Makes the PathAgent on the same object steer around other agents that carry one. Agents
// without it follow their paths and are invisible to avoidance.
#include "platform/core/component.h"

namespace horde {

class LocalAvoidance : public Component {
  HORDE_COMPONENT(LocalAvoidance, Component)
 public:
  // How hard the agent keeps its distance from its neighbours.
  float separationWeight = 2.0f;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace horde
