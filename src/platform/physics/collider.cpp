/*
 * Turns collider fields and an object's scale into volumes in world units, and tells the
 * PhysicsWorld when a collider appears, hides, changes its trigger setting or goes away. Each
 * shape computes its own Dims from the scale it is handed and changes nothing in doing so. What
 * the simulation knows about a collider is kept in the ColliderState it owns.
 */
#include "platform/physics/collider.h"

#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace horde {

namespace {
// Compared after scaling, so a normal collider on an object shrunk to almost nothing counts as
// collapsed too.
constexpr float kCollapsed = 1e-5f;

Vec3 Abs(const Vec3& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxAxis(const Vec3& v) {
  return std::max(v.x, std::max(v.y, v.z));
}

// The radius follows the larger scale across the axis, the height the scale along it, and the
// height is raised to two radii if needed. With radius 0.5, height 2, direction 1 and scale (2, 1,
// 3), the radius is 1.5 and the height max(2, 3) = 3, which is a sphere.
ColliderDims CapsuleDims(const Vec3& center, float radius, float height, int direction, const Vec3& lossyScale) {
  const Vec3 s = Abs(lossyScale);
  ColliderDims d;
  d.shape = ColliderShape::Capsule;
  d.axis = std::clamp(direction, 0, 2);
  const float radial = std::max(s[(d.axis + 1) % 3], s[(d.axis + 2) % 3]);
  // Uses the signed scale, so a mirrored object mirrors the offset too; the sizes use absolute
  // values.
  d.center = center * lossyScale;
  d.radius = std::fabs(radius) * radial;
  d.height = std::max(std::fabs(height) * s[d.axis], 2.0f * d.radius);
  // Testing the radius is enough, since the height is at least twice it. A zero scale along the
  // axis alone leaves a sphere, not a collapsed capsule.
  d.collapsed = d.radius < kCollapsed;
  return d;
}
}  // namespace

HORDE_DEFINE_COMPONENT(Collider)
void Collider::Describe(TypeBuilder<Collider>& b) {
  b.Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger_);
}

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>(*this)) {}
Collider::~Collider() = default;

physics_detail::ColliderState& Collider::State() {
  return *state_;
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  // Only a registered collider has a world to tell; otherwise the new flag is just stored.
  if (physics_detail::ColliderState& s = *state_; s.listed && s.world) s.world->SettingsChanged(s);
}

Rigidbody* Collider::attachedRigidbody() const {
  const physics_detail::BodyState* b = state_->body;
  // A hidden collider answers null even while its state still points to a body.
  return state_->listed && !state_->hidden && b ? b->owner : nullptr;
}

void Collider::OnEnable() {
  scene().System<PhysicsWorld>().AddCollider(*this);
}
// Disabled, a collider stays registered and only leaves the simulation: pooled objects are put
// away and taken out again many times a second.
void Collider::OnDisable() {
  if (state_->world) state_->world->HideCollider(*state_);
}
// The registration that survives OnDisable ends here.
void Collider::OnDestroy() {
  if (state_->world) state_->world->RemoveCollider(*state_);
}

// Sizes a collider may have in the data: never negative, and far below where the physics loses
// precision (a 1e30 box swallows the world).
static const FieldOptions kColliderExtent{.min = 0.0, .max = 1e4};

HORDE_DEFINE_COMPONENT(BoxCollider)
void BoxCollider::Describe(TypeBuilder<BoxCollider>& b) {
  b.Field("size", &BoxCollider::size, kColliderExtent);
}

ColliderDims BoxCollider::Dims(const Vec3& lossyScale) const {
  ColliderDims d;
  d.shape = ColliderShape::Box;
  d.center = center * lossyScale;
  // The absolute value keeps extents positive under mirroring: size (1, 2, 1) with scale (2, -1,
  // 1) gives (1, 1, 0.5).
  d.halfExtents = Abs(size * lossyScale) * 0.5f;
  // One flat axis is enough to collapse the whole box.
  d.collapsed = std::min(d.halfExtents.x, std::min(d.halfExtents.y, d.halfExtents.z)) < kCollapsed;
  return d;
}

HORDE_DEFINE_COMPONENT(SphereCollider)
void SphereCollider::Describe(TypeBuilder<SphereCollider>& b) {
  b.Field("radius", &SphereCollider::radius, kColliderExtent);
}

ColliderDims SphereCollider::Dims(const Vec3& lossyScale) const {
  ColliderDims d;
  d.shape = ColliderShape::Sphere;
  d.center = center * lossyScale;
  // Uneven scale keeps the shape round: radius 0.5 with scale (1, 3, 2) becomes 1.5.
  d.radius = std::fabs(radius) * MaxAxis(Abs(lossyScale));
  d.collapsed = d.radius < kCollapsed;
  return d;
}

HORDE_DEFINE_COMPONENT(CapsuleCollider)
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& b) {
  b.Field("radius", &CapsuleCollider::radius, kColliderExtent)
      .Field("height", &CapsuleCollider::height, kColliderExtent)
      .Field("direction", &CapsuleCollider::direction, {.min = 0, .max = 2});
}

ColliderDims CapsuleCollider::Dims(const Vec3& lossyScale) const {
  return CapsuleDims(center, radius, height, direction, lossyScale);
}

namespace physics_detail {
// A CharacterController derives straight from Collider, so it comes out as Other although its
// volume is a capsule.
ColliderKind KindOf(const Collider& c) {
  if (dynamic_cast<const BoxCollider*>(&c)) return ColliderKind::Box;
  if (dynamic_cast<const SphereCollider*>(&c)) return ColliderKind::Sphere;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return ColliderKind::Capsule;
  return ColliderKind::Other;
}

ColliderDims ControllerDims(const Vec3& center, float radius, float height, const Vec3& lossyScale) {
  // Axis 1 is fixed to y, and the capsule rules apply here too, including the minimum height of
  // two radii.
  return CapsuleDims(center, radius, height, 1, lossyScale);
}
}  // namespace physics_detail

}  // namespace horde
