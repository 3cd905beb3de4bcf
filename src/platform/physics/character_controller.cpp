/*
 * Moves a character capsule by a requested step and records what came of it. The collision work is
 * done by PhysicsWorld::MoveController; the results stay readable until the next Move overwrites
 * them.
 */
#include "platform/physics/character_controller.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"
#include "platform/physics/world_impl.h"

namespace horde {

HORDE_DEFINE_COMPONENT(CharacterController)
void CharacterController::Describe(TypeBuilder<CharacterController>& b) {
  b.Field("radius", &CharacterController::radius, {.min = 0})
      .Field("height", &CharacterController::height, {.min = 0})
      .Field("slopeLimit", &CharacterController::slopeLimit, {.min = 0, .max = 90})
      .Field("skinWidth", &CharacterController::skinWidth, {.min = 0});
}

ColliderDims CharacterController::Dims(const Vec3& lossyScale) const {
  return physics_detail::ControllerDims(center, radius, height, lossyScale);
}

int CharacterController::Move(const Vec3& delta) {
  // Read before anything moves, because the velocity below is measured from this pose.
  const Vec3 before = physics_detail::WorldPose(gameObject()).position;
  bool grounded = false;
  if (StateIfAny() && StateIfAny()->world) {
    flags_ = scene().System<PhysicsWorld>().MoveController(*this, delta, grounded);
  } else {
    // Not in a live world (disabled or hidden): move without collisions.
    physics_detail::SetWorldPose(gameObject(), before + delta, physics_detail::WorldPose(gameObject()).rotation);
    // The local grounded flag also stays false here, so a controller outside the world is never
    // grounded.
    flags_ = CollisionNone;
  }
  grounded_ = grounded;
  const float dt = Time::deltaTime();
  // Uses the distance really covered, not delta: asked for 1 m but stopped after 0.25 m in a 0.5 s
  // frame, it gives 0.5 m/s. A zero frame time gives zero instead of a division by zero.
  velocity_ = dt > 0 ? (physics_detail::WorldPose(gameObject()).position - before) / dt : Vec3(0.0f);
  return flags_;
}

}  // namespace horde
