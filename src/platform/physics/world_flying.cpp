// Fast bodies in flight. A projectile crossing several units a step would be re-inserted into the
// library's bounding-volume tree every step and paired with everything it passes; neither helps,
// since its contacts come from its own sweep. While a lone-sphere continuous body moves more than
// its own diameter a step it "flies": it leaves the library's world (as a hidden body does), and
// the engine answers what the library would have: its trigger overlaps, other bodies' sweeps
// against it, and queries. Once it slows down (it stopped against something) it lands: back in
// the library's world, paired and touching as before.
#include "platform/physics/world_impl.h"

namespace horde {

using namespace physics_detail;

namespace {

float SphereRadius(const BodyState& b) {
  return static_cast<const btSphereShape*>(b.solids[0]->shape)->getRadius();
}

// Whether p lies within `reach` of a collider's shape placed at w (inside counts).
bool Within(const ColliderState& c, const btTransform& w, const btVector3& p, float reach) {
  const btVector3 l = w.invXform(p);
  switch (c.dims.shape) {
    case ColliderShape::Box: {
      const btVector3 half = static_cast<const btBoxShape*>(c.shape)->getHalfExtentsWithMargin();
      btVector3 out(std::max(std::fabs(l.x()) - half.x(), 0.0f), std::max(std::fabs(l.y()) - half.y(), 0.0f),
                    std::max(std::fabs(l.z()) - half.z(), 0.0f));
      return out.length2() <= reach * reach;
    }
    case ColliderShape::Sphere: {
      const float r = static_cast<const btSphereShape*>(c.shape)->getRadius() + reach;
      return l.length2() <= r * r;
    }
    case ColliderShape::Capsule: {
      const auto* cap = static_cast<const btCapsuleShape*>(c.shape);
      const float h = cap->getHalfHeight();
      const btVector3 axis(0, std::clamp(l.y(), -h, h), 0);
      const float r = cap->getRadius() + reach;
      return (l - axis).length2() <= r * r;
    }
  }
  return false;
}

}  // namespace

bool PhysicsWorld::Impl::WantsToFly(const BodyState& b, float motion) const {
  if (!b.single || b.solids.empty() || b.solids[0]->dims.shape != ColliderShape::Sphere) return false;
  if (!b.joints.empty()) return false;  // constraints need the body in the library's islands
  return motion > 2.0f * SphereRadius(b);
}

void PhysicsWorld::Impl::TakeOff(BodyState& b) {
  if (b.inWorld) world.removeRigidBody(b.rb);
  b.flying = true;
  b.flyingIndex = flying.size();
  flying.push_back(&b);
  b.flyingLayer = b.solids[0]->layer;
  if (flyingPerLayer[b.flyingLayer]++ == 0) flyingLayers |= 1u << b.flyingLayer;
}

void PhysicsWorld::Impl::Unlist(BodyState& b) {
  if (!b.flying) return;
  flying[b.flyingIndex] = flying.back();
  flying[b.flyingIndex]->flyingIndex = b.flyingIndex;
  flying.pop_back();
  if (--flyingPerLayer[b.flyingLayer] == 0) flyingLayers &= ~(1u << b.flyingLayer);
  b.flying = false;
}

void PhysicsWorld::Impl::Land(BodyState& b) {
  Unlist(b);
  world.addRigidBody(b.rb, static_cast<int>(b.group), static_cast<int>(b.mask));
}

void PhysicsWorld::Impl::FlyingTriggers() {
  if (flying.empty()) return;
  if (triggersDirty) {
    triggers.clear();
    for (ColliderState* c : standalones)
      if (c->inWorld && c->trigger) triggers.push_back(c);
    triggersDirty = false;
  }
  if (triggers.empty()) return;
  for (BodyState* b : flying) {
    ColliderState& self = *b->solids[0];
    const btVector3 c = b->rb->getWorldTransform().getOrigin();
    // As the library would pair it: its box grown by the contact threshold, then real overlap.
    const float r = SphereRadius(*b);
    const btVector3 reach(r + gContactBreakingThreshold, r + gContactBreakingThreshold, r + gContactBreakingThreshold);
    const btVector3 lo = c - reach, hi = c + reach;
    for (ColliderState* t : triggers) {
      const btBroadphaseProxy* proxy = t->object->getBroadphaseHandle();
      if (!TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
      if (Within(*t, t->object->getWorldTransform(), c, r + kContactSlop)) foundInside.push_back({t, &self, c});
    }
  }
}

bool PhysicsWorld::Impl::CastFlying(unsigned mask, const BodyState* skip, const btVector3& o, const btVector3& d,
                                    float radius, float& best, ColliderState*& hit, btVector3& normal) const {
  if (!(mask & flyingLayers)) return false;
  bool found = false;
  for (const BodyState* b : flying) {
    if (b == skip) continue;
    const ColliderState& c = *b->solids[0];
    if (c.dims.collapsed || !(mask >> c.layer & 1u)) continue;
    if (CastNearer(c, b->rb->getWorldTransform(), o, d, radius, best, normal)) {
      hit = const_cast<ColliderState*>(&c);
      found = true;
    }
  }
  return found;
}

void PhysicsWorld::Impl::OverlapFlying(unsigned mask, const btVector3& center, float radius,
                                       std::vector<ColliderState*>& out) const {
  if (!(mask & flyingLayers)) return;
  for (const BodyState* b : flying) {
    ColliderState& c = *b->solids[0];
    if (c.dims.collapsed || !(mask >> c.layer & 1u)) continue;
    if (Within(c, b->rb->getWorldTransform(), center, radius)) out.push_back(&c);
  }
}

}  // namespace horde
