#pragma once
// Colliders: box, sphere and capsule volumes on a scene object. A collider belongs to the nearest
// Rigidbody on its object or above it (several colliders under one body make one compound body);
// without one it is static. A trigger reports enter and exit instead of touching. The collider's
// object gives the layer (GameObject::layer()) and the surface tag ("Concrete", "Metal") that the
// game reads; the object's scale scales the volume every step, zero scale included (a zero-sized
// collider touches nothing).
#include <memory>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace horde {

class Rigidbody;

namespace physics_detail {
struct ColliderState;
}

enum class ColliderShape { Box, Sphere, Capsule };

// A collider's volume in world units, from its fields and its object's scale.
struct ColliderDims {
  ColliderShape shape = ColliderShape::Box;
  Vec3 center{0, 0, 0};       // offset in the object's rotated frame, scale applied
  Vec3 halfExtents{0, 0, 0};  // box
  float radius = 0;           // sphere, capsule
  float height = 0;           // capsule: full height, caps included
  int axis = 1;               // capsule: 0 x, 1 y, 2 z
  bool collapsed = false;     // some extent is zero: the collider touches nothing
  bool operator==(const ColliderDims&) const = default;
};

class Collider : public Component {
  HORDE_COMPONENT(Collider, Component)
 public:
  Collider();
  ~Collider() override;

  Vec3 center{0, 0, 0};
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // The body this collider moves with; null when static.
  Rigidbody* attachedRigidbody() const;
  virtual ColliderDims Dims(const Vec3& lossyScale) const = 0;
  virtual bool isController() const { return false; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- physics world internals ----
  physics_detail::ColliderState& State();
  physics_detail::ColliderState* StateIfAny() const { return state_.get(); }

 private:
  // Scene data writes it directly before the collider is registered, which reads it; while
  // registered only the setter changes it, and tells the world.
  bool isTrigger_ = false;
  std::unique_ptr<physics_detail::ColliderState> state_;
};

class BoxCollider : public Collider {
  HORDE_COMPONENT(BoxCollider, Collider)
 public:
  Vec3 size{1, 1, 1};
  ColliderDims Dims(const Vec3& lossyScale) const override;
};

class SphereCollider : public Collider {
  HORDE_COMPONENT(SphereCollider, Collider)
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
  ColliderDims Dims(const Vec3& lossyScale) const override;
};

class CapsuleCollider : public Collider {
  HORDE_COMPONENT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;  // caps included; never less than two radii
  int direction = 1;    // 0 x, 1 y, 2 z
  ColliderDims Dims(const Vec3& lossyScale) const override;
};

}  // namespace horde
