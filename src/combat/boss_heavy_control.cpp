#include "combat/boss_heavy_control.h"

#include "platform/navigation/path_agent.h"

namespace horde {

HORDE_DEFINE_COMPONENT(BossHeavyControl)
void BossHeavyControl::Describe(TypeBuilder<BossHeavyControl>&) {}

void BossHeavyControl::AttackBehavior() {
  const PathAgent* agent = AI.Get();
  if (ReachedPlayer || !agent || agent->remainingDistance() > kArrivalPath) return;
  // The heavy one only loses its speed: its stop flag stays as the scene left it.
  Arrive(false);
}

}  // namespace horde
