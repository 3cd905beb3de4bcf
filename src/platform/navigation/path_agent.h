#pragma once
// Walks its object over the navigation mesh to a destination, in game time, during the frame's
// navigation phase. The transform is the truth: an agent whose transform was moved by other code
// (or that is teleported, shown again, or was there before a scan) is put back on the mesh at the
// nearest point. With a LocalAvoidance on the same object it steers around other such agents.
#include <limits>

#include "platform/core/component.h"

namespace horde {

class NavigationWorld;
class LocalAvoidance;

class PathAgent : public Component {
  HORDE_COMPONENT(PathAgent, Component)
 public:
  float maxSpeed = 1.0f;         // m/s; 0 stops the agent where it is
  float acceleration = 8.0f;     // m/s^2
  float rotationSpeed = 360.0f;  // degrees/s
  bool enableRotation = true;    // turn towards the motion; off keeps the facing (sideways dodges)
  bool canMove = true;           // off: plans and answers queries but does not walk
  bool isStopped = false;        // on: stops at once and stays, keeping its path
  float endReachedDistance = 0.2f;
  float radius = 0.4f;  // for avoidance
  float height = 1.8f;

  // Plans at once, so the queries below answer for the new path in the same frame. A point off
  // the mesh is replaced by the nearest point on it. A non-finite point clears the destination.
  void SetDestination(const Vec3& destination);
  const Vec3& destination() const { return destination_; }
  bool hasDestination() const;

  // Within endReachedDistance of the end of a path that leads to the destination.
  bool reachedDestination() const;
  // Along the path, not straight; infinity without a path.
  float remainingDistance() const;
  Vec3 velocity() const;
  Vec3 position() const;
  Vec3 forward() const;
  bool isOnMesh() const { return slot_ >= 0; }

  // Moves to the nearest point of the mesh to `position`, at rest, and plans again.
  void Teleport(const Vec3& position);

  // At enable the agent joins the scene's navigation (and is placed on the mesh if there is one).
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  friend class LocalAvoidance;
  void SetAvoidance(LocalAvoidance* avoidance);

  Vec3 destination_{std::numeric_limits<float>::infinity()};
  NavigationWorld* world_ = nullptr;
  Handle<LocalAvoidance> avoidance_;
  int crowd_ = -1;              // which crowd holds it (with or without avoidance), -1 when none
  int slot_ = -1;               // its index in that crowd
  Vec3 lastWritten_{0, 0, 0};   // where the agent last put its transform
  Vec3 heldPosition_{0, 0, 0};  // where a non-moving agent is held during a step
  float appliedSpeed_ = -1.0f;  // last parameters given to the crowd, to skip unchanged updates
  float appliedAcceleration_ = -1.0f;
  float appliedRadius_ = -1.0f;
  float appliedHeight_ = -1.0f;
  float appliedSeparation_ = -1.0f;
  bool appliedAvoiding_ = false;
};

}  // namespace horde
