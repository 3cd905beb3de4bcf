/*
 * Forwards the world's public calls to Impl, which holds the simulation state. Components are
 * handed on as their State() records, and the counts are worked out from Impl's lists on each
 * call.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace horde {

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(Scene&, float fixedDt) {
  impl_->Step(fixedDt);
}

void PhysicsWorld::SyncTransforms() {
  Impl& w = *impl_;
  w.CheckAndSyncPoses(true);
  // Marks this frame as synced, so that a query later in it need not sync again.
  w.syncedFrame = Time::frameCount();
}

size_t PhysicsWorld::bodyCount() const {
  // Hidden bodies stay in the list, so they are subtracted: 10 listed with 4 hidden answers 6.
  return impl_->bodies.size() - impl_->hiddenBodies;  // shown ones
}
size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size() - impl_->hiddenColliders;
}
size_t PhysicsWorld::touchingPairCount() const {
  // Pairs whose collider has left are dropped at the next step; they touch no longer.
  return static_cast<size_t>(std::count_if(impl_->pairs.begin(), impl_->pairs.end(),
                                           [this](const physics_detail::Pair& p) { return impl_->Current(p); }));
}

PhysicsWorld::StructureWork PhysicsWorld::structureWork() const {
  return impl_->work;
}

void PhysicsWorld::AddCollider(Collider& c) {
  impl_->AddCollider(c.State());
}
void PhysicsWorld::RemoveCollider(Collider& c) {
  impl_->RemoveCollider(c.State());
}
void PhysicsWorld::AddBody(Rigidbody& b) {
  impl_->AddBody(b.State());
}
void PhysicsWorld::RemoveBody(Rigidbody& b) {
  impl_->RemoveBody(b.State());
}
void PhysicsWorld::AddJoint(CharacterJoint& j) {
  impl_->AddJoint(j.State());
}
void PhysicsWorld::RemoveJoint(CharacterJoint& j) {
  impl_->RemoveJoint(j.State());
}

}  // namespace horde
