// Collider volumes as simulation shapes. Boxes keep a small margin so that rays and sweeps report
// the box's real faces and normals (the library's default margin rounds thin hit boxes badly).
#include <new>

#include "platform/physics/world_impl.h"

namespace horde::physics_detail {

namespace {

constexpr float kMinExtent = 1e-4f;  // collapsed colliders keep a tiny, harmless shape
constexpr float kBoxMargin = 0.004f;

btVector3 BoxHalf(const ColliderDims& d) {
  return {std::max(d.halfExtents.x, kMinExtent), std::max(d.halfExtents.y, kMinExtent),
          std::max(d.halfExtents.z, kMinExtent)};
}
float Radius(const ColliderDims& d) {
  return std::max(d.radius, kMinExtent);
}
float Cylinder(const ColliderDims& d) {
  return std::max(0.0f, d.height - 2.0f * Radius(d));
}

void SetBoxMargin(btBoxShape* box, const btVector3& half) {
  box->setMargin(std::min(kBoxMargin, 0.2f * half.minAxis()));
}

}  // namespace

btConvexInternalShape* NewShape(const ColliderDims& d) {
  switch (d.shape) {
    case ColliderShape::Box: {
      const btVector3 half = BoxHalf(d);
      auto* box = new btBoxShape(half);
      SetBoxMargin(box, half);
      return box;
    }
    case ColliderShape::Sphere:
      return new btSphereShape(Radius(d));
    case ColliderShape::Capsule:
      return new btCapsuleShape(Radius(d), Cylinder(d));
  }
  return nullptr;
}

void Reshape(btConvexInternalShape* shape, const ColliderDims& d) {
  void* user = shape->getUserPointer();
  switch (d.shape) {
    case ColliderShape::Box: {
      auto* box = static_cast<btBoxShape*>(shape);
      box->~btBoxShape();
      const btVector3 half = BoxHalf(d);
      new (box) btBoxShape(half);
      SetBoxMargin(box, half);
      break;
    }
    case ColliderShape::Sphere:
      static_cast<btSphereShape*>(shape)->setUnscaledRadius(Radius(d));
      break;
    case ColliderShape::Capsule: {
      auto* capsule = static_cast<btCapsuleShape*>(shape);
      capsule->~btCapsuleShape();
      new (capsule) btCapsuleShape(Radius(d), Cylinder(d));
      break;
    }
  }
  shape->setUserPointer(user);
}

void DeleteShape(btConvexInternalShape* shape, ColliderShape kind) {
  switch (kind) {
    case ColliderShape::Box:
      delete static_cast<btBoxShape*>(shape);
      break;
    case ColliderShape::Sphere:
      delete static_cast<btSphereShape*>(shape);
      break;
    case ColliderShape::Capsule:
      delete static_cast<btCapsuleShape*>(shape);
      break;
  }
}

btTransform ShapeOffset(const ColliderDims& d) {
  btQuaternion q = btQuaternion::getIdentity();
  if (d.shape == ColliderShape::Capsule) {
    // The library's capsule stands along y; turn it onto the collider's axis.
    if (d.axis == 0)
      q = btQuaternion(btVector3(0, 0, 1), -SIMD_HALF_PI);
    else if (d.axis == 2)
      q = btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI);
  }
  return btTransform(q, ToBt(d.center));
}

}  // namespace horde::physics_detail
