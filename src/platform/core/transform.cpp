/*
 * World values are worked out on each call by recursing up the parents, so a change to an ancestor
 * shows at once. The setters go the other way, bringing a world value into the parent's space and
 * storing only the local result.
 */
#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace horde {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Mat4 Transform::LocalToWorld() const {
  const Transform* p = parent();
  return p ? p->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

// Multiplies axis by axis and leaves out the rotations between levels, so it is only approximate
// under a rotated, unevenly scaled parent.
Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& world) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const Quat& world) {
  const Transform* p = parent();
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}

void Transform::Rotate(const Vec3& e, bool world) {
  const Quat q = math::Euler(e);
  if (world)
    SetRotation(q * rotation());
  else
    localRotation_ = glm::normalize(localRotation_ * q);
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it was.
  if (glm::length(d) > 1e-6f) SetRotation(math::LookRotation(d, up));
}

}  // namespace horde
