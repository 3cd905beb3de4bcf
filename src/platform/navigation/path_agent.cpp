/*
 * Links an agent to the scene's NavigationWorld, which does the planning and the walking; the
 * agent itself holds settings, the destination and a pointer to that world. Enabling registers the
 * agent and disabling unregisters it. Without a world, requests are only stored or act on the
 * transform directly, and path queries give a neutral answer.
 */
#include "platform/navigation/path_agent.h"

#include <cmath>

#include "platform/core/scene.h"
#include "platform/navigation/local_avoidance.h"
#include "platform/navigation/navigation_world.h"

namespace horde {

HORDE_DEFINE_COMPONENT(PathAgent)
void PathAgent::Describe(TypeBuilder<PathAgent>& b) {
  const FieldOptions nonNegative{.min = 0.0};
  b.Field("destination", &PathAgent::destination_)
      .Field("maxSpeed", &PathAgent::maxSpeed, nonNegative)
      .Field("acceleration", &PathAgent::acceleration, nonNegative)
      .Field("rotationSpeed", &PathAgent::rotationSpeed, nonNegative)
      .Field("enableRotation", &PathAgent::enableRotation)
      .Field("canMove", &PathAgent::canMove)
      .Field("isStopped", &PathAgent::isStopped)
      .Field("endReachedDistance", &PathAgent::endReachedDistance, nonNegative)
      .Field("radius", &PathAgent::radius, nonNegative)
      .Field("height", &PathAgent::height, nonNegative);
}

// One infinite or NaN component is enough to mean "no destination", so (3, inf, 0) counts as none.
bool PathAgent::hasDestination() const {
  return std::isfinite(destination_.x) && std::isfinite(destination_.y) && std::isfinite(destination_.z);
}

void PathAgent::SetDestination(const Vec3& destination) {
  // Stored before the world test, so a destination given while the agent is unregistered is kept.
  // The scan comes before Plan so that a path can be found on the very first call.
  destination_ = destination;
  if (!world_) return;
  world_->EnsureScanned();
  world_->Plan(*this);
}

bool PathAgent::reachedDestination() const {
  return world_ && world_->Reached(*this);
}

float PathAgent::remainingDistance() const {
  // Infinity keeps a "closer than x" test false for an agent without a world.
  return world_ ? world_->RemainingDistance(*this) : std::numeric_limits<float>::infinity();
}

Vec3 PathAgent::velocity() const {
  return world_ ? world_->Velocity(*this) : Vec3{0, 0, 0};
}

Vec3 PathAgent::position() const {
  return transform().position();
}

Vec3 PathAgent::forward() const {
  return transform().forward();
}

void PathAgent::Teleport(const Vec3& position) {
  // Without a world the position is taken exactly, not moved to the nearest mesh point.
  if (!world_) {
    transform().SetPosition(position);
    return;
  }
  world_->EnsureScanned();
  world_->Place(*this, position);
}

void PathAgent::OnEnable() {
  // Set before Register, so the world can already see the avoidance when the agent joins.
  if (LocalAvoidance* la = GetComponent<LocalAvoidance>(); la && la->enabled()) avoidance_ = la;
  scene().System<NavigationWorld>().Register(*this);
}

void PathAgent::OnDisable() {
  if (world_) world_->Unregister(*this);
}

void PathAgent::SetAvoidance(LocalAvoidance* avoidance) {
  avoidance_ = avoidance;
  if (world_) world_->SetAvoidance(*this, avoidance != nullptr);
}

}  // namespace horde
