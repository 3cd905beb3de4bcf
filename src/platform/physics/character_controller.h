#pragma once
// An upright capsule moved by game code: Move(delta) slides it along what it hits (non-trigger
// colliders its layer may touch) and reports where it was blocked. It counts as a body for
// triggers, and dynamic bodies bump into it. It does not rotate with its object.
#include "platform/physics/collider.h"

namespace horde {

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

class CharacterController : public Collider {
  HORDE_COMPONENT(CharacterController, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  float slopeLimit = 45.0f;  // degrees: steeper surfaces block like walls
  float skinWidth = 0.02f;   // gap kept between the capsule and what it touches

  // Moves the object by delta in world space, sliding along what blocks it; answers CollisionFlags.
  int Move(const Vec3& delta);
  // Touched ground (a surface within slopeLimit below it) during the last Move.
  bool isGrounded() const { return grounded_; }
  int collisionFlags() const { return flags_; }
  // The motion of the last Move divided by the frame time.
  Vec3 velocity() const { return velocity_; }

  ColliderDims Dims(const Vec3& lossyScale) const override;
  bool isController() const override { return true; }

 private:
  bool grounded_ = false;
  int flags_ = CollisionNone;
  Vec3 velocity_{0, 0, 0};
};

}  // namespace horde
