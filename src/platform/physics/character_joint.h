#pragma once
// A ragdoll joint: holds this object's body to `connectedBody` (or to a fixed point in the world
// when it has none) at `anchor`, letting it twist about `axis` between the twist limits and swing
// about `swingAxis` and the third axis within the swing limits (degrees). The bodies keep the
// relative pose they had when the joint first connected. Destroying or disabling the component
// lets the two apart; joined bodies do not touch each other unless enableCollision.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace horde {

class Rigidbody;

namespace physics_detail {
struct JointState;
}

class CharacterJoint : public Component {
  HORDE_COMPONENT(CharacterJoint, Component)
 public:
  CharacterJoint();
  ~CharacterJoint() override;

  Handle<Rigidbody> connectedBody;
  Vec3 anchor{0, 0, 0};  // in this object's local space
  Vec3 axis{1, 0, 0};
  Vec3 swingAxis{0, 1, 0};
  float lowTwistLimit = -20.0f;
  float highTwistLimit = 70.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;
  bool enableCollision = false;

  // True while the joint holds its bodies in the simulation.
  bool isConnected() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  physics_detail::JointState& State();
  physics_detail::JointState* StateIfAny() const { return state_.get(); }

 private:
  std::unique_ptr<physics_detail::JointState> state_;
};

}  // namespace horde
