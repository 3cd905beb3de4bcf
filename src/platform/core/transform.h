/*
 * Only the local position, rotation and scale are stored; world getters combine them with the
 * ancestors' values, and world setters convert back through the parent. Points go through the full
 * matrix, while directions use the rotation alone. With no cached world state there is nothing to
 * invalidate, but each world read costs a walk up the hierarchy.
 */
#pragma once
// Position, rotation and scale of a scene object, local to its parent.
#include "platform/math/math.h"

namespace horde {

class GameObject;

// Holds its owner by reference, so it must not outlive that object and cannot be assigned from
// another Transform.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quat& r) { localRotation_ = glm::normalize(r); }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { localRotation_ = math::Euler(e); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& world);
  void SetRotation(const Quat& world);
  void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
  // The two calls could run in either order: each reads only the parent and writes its own local
  // field.
  void SetPositionAndRotation(const Vec3& p, const Quat& r) {
    SetPosition(p);
    SetRotation(r);
  }

  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }
  void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f)); }

  Mat4 LocalMatrix() const { return math::TRS(localPosition_, localRotation_, localScale_); }
  Mat4 LocalToWorld() const;
  // Needs a non-zero scale on each axis, here and in the ancestors; otherwise the matrix has no
  // inverse.
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  // Ignores scale and position, so the vector keeps its length.
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  // Rotates by Euler angles in the object's own space (world space when `world`).
  void Rotate(const Vec3& eulerDegrees, bool world = false);
  void LookAt(const Vec3& worldTarget, const Vec3& up = math::kUp);

 private:
  GameObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  // The w component comes first, which makes this the identity rotation.
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace horde
