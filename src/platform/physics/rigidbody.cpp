/*
 * Keeps a body's settings and passes its motion to the physics world through a BodyState record
 * owned by the component. Setters store a value and tell the world only when it differs. Velocity
 * has two homes, the simulation's body while Simulated() holds and the record otherwise, so reads
 * and forces pick between them. Enabling adds the body to its scene's world, disabling hides it
 * and destroying removes it.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace horde {

using physics_detail::BodyState;
using physics_detail::FromBt;
using physics_detail::ToBt;

HORDE_DEFINE_COMPONENT(Rigidbody)
void Rigidbody::Describe(TypeBuilder<Rigidbody>& b) {
  b.Field("mass", &Rigidbody::mass_, {.min = 0})
      .Field("drag", &Rigidbody::drag_, {.min = 0})
      .Field("angularDrag", &Rigidbody::angularDrag_, {.min = 0})
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("continuous", &Rigidbody::continuous_);
}

namespace {
// Bit for bit, as the world compares them: setting a NaN mass again is no change.
template <class T>
bool Assign(T& field, T value) {
  if (physics_detail::SameBits(field, value)) return false;
  field = value;
  return true;
}
}  // namespace

void Rigidbody::SettingsChanged() {
  // An unregistered body has nothing to report, since registration reads all the settings anyway.
  if (BodyState& s = *state_; s.listed && s.world) s.world->SettingsChanged(s);
}

void Rigidbody::SetMass(float mass) {
  if (Assign(mass_, mass)) SettingsChanged();
}
void Rigidbody::SetDrag(float drag) {
  if (Assign(drag_, drag)) SettingsChanged();
}
void Rigidbody::SetAngularDrag(float angularDrag) {
  if (Assign(angularDrag_, angularDrag)) SettingsChanged();
}
void Rigidbody::SetUseGravity(bool useGravity) {
  if (Assign(useGravity_, useGravity)) SettingsChanged();
}
void Rigidbody::SetKinematic(bool kinematic) {
  if (Assign(isKinematic_, kinematic)) SettingsChanged();
}
void Rigidbody::SetContinuous(bool continuous) {
  if (Assign(continuous_, continuous)) SettingsChanged();
}

Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>(*this)) {}
Rigidbody::~Rigidbody() = default;

BodyState& Rigidbody::State() {
  return *state_;
}

namespace {
// The simulation owns the velocity of a dynamic body while it is in the world.
bool Simulated(const BodyState& s) {
  return s.inWorld && s.dynamic();
}
}  // namespace

Vec3 Rigidbody::velocity() const {
  const BodyState& s = *state_;
  return Simulated(s) ? FromBt(s.rb->getLinearVelocity()) : s.velocity;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  BodyState& s = *state_;
  s.velocity = v;
  if (Simulated(s)) {
    s.rb->setLinearVelocity(ToBt(v));
    // Setting a velocity does not by itself wake a sleeping body in the library, so it is
    // activated here.
    s.rb->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  const BodyState& s = *state_;
  return Simulated(s) ? FromBt(s.rb->getAngularVelocity()) : s.angular;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  BodyState& s = *state_;
  s.angular = w;
  if (Simulated(s)) {
    s.rb->setAngularVelocity(ToBt(w));
    s.rb->activate(true);
  }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  BodyState& s = *state_;
  if (isKinematic_) return;
  // The floor keeps the divisions below finite for a mass of zero.
  const float m = std::max(mass_, 1e-6f);
  if (Simulated(s)) {
    switch (mode) {
      case ForceMode::Force:
        s.rb->applyCentralForce(ToBt(force));
        break;
      case ForceMode::Acceleration:
        // The library divides a force by the mass, so multiplying by it first cancels that and
        // leaves the acceleration asked for.
        s.rb->applyCentralForce(ToBt(force * m));
        break;
      case ForceMode::Impulse:
        s.rb->applyCentralImpulse(ToBt(force));
        break;
      case ForceMode::VelocityChange:
        s.rb->setLinearVelocity(s.rb->getLinearVelocity() + ToBt(force));
        break;
    }
    s.rb->activate(true);
    return;
  }
  // Continuous bodies (and bodies not yet in the world) keep forces for their next step.
  switch (mode) {
    case ForceMode::Force:
      // With mass 2, a force of 10 adds 5 to the pending acceleration, while an impulse of 10 adds
      // 5 to the stored velocity at once.
      s.pendingAccel += force / m;
      break;
    case ForceMode::Acceleration:
      s.pendingAccel += force;
      break;
    case ForceMode::Impulse:
      s.velocity += force / m;
      break;
    case ForceMode::VelocityChange:
      s.velocity += force;
      break;
  }
}

Vec3 Rigidbody::position() const {
  const BodyState& s = *state_;
  // The simulated transform includes the offset; multiplying by its inverse takes that out again
  // and leaves the body's own origin. Outside the world the position comes from the scene's
  // transforms.
  if (s.inWorld) return FromBt((s.rb->getWorldTransform() * s.offset.inverse()).getOrigin());
  return physics_detail::WorldPose(gameObject()).position;
}

bool Rigidbody::IsSleeping() const {
  // A body that the simulation does not move answers false, whatever its velocity.
  return Simulated(*state_) && !state_->rb->isActive();
}

void Rigidbody::WakeUp() {
  if (Simulated(*state_)) state_->rb->activate(true);
}

void Rigidbody::OnEnable() {
  // Runs on each enable, so AddBody is also handed a body that OnDisable only hid.
  scene().System<PhysicsWorld>().AddBody(*this);
}
// As a collider: disabled, the body stays registered (see BodyState::hidden).
void Rigidbody::OnDisable() {
  if (state_->world) state_->world->HideBody(*state_);
}
void Rigidbody::OnDestroy() {
  if (state_->world) state_->world->RemoveBody(*state_);
}

}  // namespace horde
