/*
 * Links this component to the PathAgent on its object while enabled; without an agent, both hooks
 * do nothing.
 */
#include "platform/navigation/local_avoidance.h"

#include "platform/navigation/path_agent.h"

namespace horde {

HORDE_DEFINE_COMPONENT(LocalAvoidance)
void LocalAvoidance::Describe(TypeBuilder<LocalAvoidance>& b) {
  b.Field("separationWeight", &LocalAvoidance::separationWeight, {.min = 0.0});
}

void LocalAvoidance::OnEnable() {
  if (PathAgent* agent = GetComponent<PathAgent>()) agent->SetAvoidance(this);
}

void LocalAvoidance::OnDisable() {
  // Clears the link only if it is still ours, so another LocalAvoidance's link survives.
  if (PathAgent* agent = GetComponent<PathAgent>())
    if (agent->avoidance_ == this) agent->SetAvoidance(nullptr);
}

}  // namespace horde
