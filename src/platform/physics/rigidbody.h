#pragma once
// A rigid body: the colliders on its object and below it (up to the next body) move as one. A
// dynamic body is moved by the simulation and writes its pose back to its transform; a kinematic
// one follows its transform each step and pushes dynamic bodies out of its way. `continuous`
// marks fast bodies (projectiles): the engine moves them itself and sweeps their shape from the
// previous to the new position each step, so they never pass through thin targets and their first
// contact is reported on the target's surface. The settings may be changed at any time through
// their setters; the change takes effect at the next step or query.
#include <memory>

#include "platform/core/component.h"
#include "platform/math/math.h"

namespace horde {

namespace physics_detail {
struct BodyState;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
  HORDE_COMPONENT(Rigidbody, Component)
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  bool continuous() const { return continuous_; }
  void SetContinuous(bool continuous);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // The body's world position as the simulation sees it.
  Vec3 position() const;
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- physics world internals ----
  physics_detail::BodyState& State();
  physics_detail::BodyState* StateIfAny() const { return state_.get(); }

 private:
  // Tells the world this body's settings may differ from what it applied.
  void SettingsChanged();

  // Scene data writes these directly (by their registered names) before the body is registered,
  // which reads them all; while registered only the setters change them.
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool continuous_ = false;
  std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace horde
