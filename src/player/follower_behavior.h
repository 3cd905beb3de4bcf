#pragma once
// Abstract base of whatever follows the player from stage to stage and fights beside them (the
// pet). The player controller reaches its followers only through these operations.
#include "platform/core/component.h"

namespace horde {

class FollowerBehavior : public Component {
  HORDE_COMPONENT(FollowerBehavior, Component)
 public:
  // Called once when the follower joins the player.
  virtual void SetUp() = 0;
  // The player may fire: go for the enemies of the current stage.
  virtual void StartAttack() = 0;
  // Firing is forbidden (stage finished) or the player died.
  virtual void StopAttack() = 0;
  // The player sets off for the next stage; Pos is where to wait there.
  virtual void MoveToPosition(const Vec3& Pos) = 0;

 protected:
  FollowerBehavior() = default;
};

}  // namespace horde
