/*
 * Ties a ragdoll joint's component life to the physics simulation: enabling adds it to the
 * PhysicsWorld, disabling or destroying takes it out. The fields only describe the joint, while
 * its simulation side lives in a JointState that the component owns.
 */
#include "platform/physics/character_joint.h"

#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace horde {

HORDE_DEFINE_COMPONENT(CharacterJoint)
void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& b) {
  b.Field("connectedBody", &CharacterJoint::connectedBody)
      .Field("anchor", &CharacterJoint::anchor)
      .Field("axis", &CharacterJoint::axis)
      .Field("swingAxis", &CharacterJoint::swingAxis)
      .Field("lowTwistLimit", &CharacterJoint::lowTwistLimit, {.min = -180, .max = 180})
      .Field("highTwistLimit", &CharacterJoint::highTwistLimit, {.min = -180, .max = 180})
      .Field("swing1Limit", &CharacterJoint::swing1Limit, {.min = 0, .max = 180})
      .Field("swing2Limit", &CharacterJoint::swing2Limit, {.min = 0, .max = 180})
      .Field("enableCollision", &CharacterJoint::enableCollision);
}

// The state exists from construction on, so the methods below use it without a null test.
CharacterJoint::CharacterJoint() : state_(std::make_unique<physics_detail::JointState>(*this)) {}
// Defined here because the header only declares JointState, and unique_ptr needs the full type to
// delete it.
CharacterJoint::~CharacterJoint() = default;

physics_detail::JointState& CharacterJoint::State() {
  return *state_;
}
bool CharacterJoint::isConnected() const {
  return state_->inWorld;
}

void CharacterJoint::OnEnable() {
  scene().System<PhysicsWorld>().AddJoint(*this);
}
void CharacterJoint::OnDisable() {
  // A joint that belongs to no world is skipped, so this can also serve OnDestroy.
  if (state_->world) state_->world->RemoveJoint(*state_);
}
void CharacterJoint::OnDestroy() {
  OnDisable();
}

}  // namespace horde
