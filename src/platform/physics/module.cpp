/*
 * Registers the physics component types by calling StaticType() on each, with Collider ahead of
 * the box, sphere and capsule colliders.
 */
#include "platform/physics/module.h"

#include "platform/physics/character_controller.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace horde {

void RegisterPhysicsTypes() {
  Collider::StaticType();
  BoxCollider::StaticType();
  SphereCollider::StaticType();
  CapsuleCollider::StaticType();
  CharacterController::StaticType();
  Rigidbody::StaticType();
  CharacterJoint::StaticType();
}

}  // namespace horde
