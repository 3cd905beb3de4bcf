// Scene queries (rays, sphere sweeps, sphere overlaps), ignore pairs and the character
// controller's sliding move. Queries hit triggers and filter by the layer of each collider (not
// of the simulation object, which for a compound body carries the layers of all its colliders).
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace horde {

using namespace physics_detail;

namespace {

// An infinite maxDistance is accepted by PrepareRay and cut to this, so that the end point origin
// + dir * length stays finite.
constexpr float kFarAway = 1e5f;

// The cast to unsigned makes the shift fill with zeros, so a mask with its top bit set works too.
// Mask 5 (binary 101) holds layer 2, since 5 >> 2 leaves 1, but not layer 1, since 5 >> 1 leaves
// 2, whose lowest bit is 0. The layer must lie in 0..31.
bool InMask(int layerMask, int layer) {
  return (static_cast<unsigned>(layerMask) >> layer & 1u) != 0;
}

// Rays are answered in closed form per collider while the library walks its bounding volumes.
struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(const PhysicsWorld::Impl& w, int layerMask, const btVector3& o, const btVector3& d, float length)
      : world(w), mask(layerMask), origin(o), dir(d), best(length) {}
  // The answer is worked out here, as a side effect, and false is returned even for a hit, so the
  // library never runs its own ray test on the object. The filter group is only a coarse test: a
  // compound passes when one of its colliders is in the mask, so each leaf is tested again by its
  // own layer.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(static_cast<unsigned>(proxy->m_collisionFilterGroup) & static_cast<unsigned>(mask))) return false;
    world.ForEachLeaf(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                      [&](const ColliderState& c, const btTransform& shapeWorld) {
                        if (c.dims.collapsed || !InMask(mask, c.layer)) return;
                        if (CastNearer(c, shapeWorld, origin, dir, 0.0f, best, normal))
                          hit = const_cast<ColliderState*>(&c);
                      });
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return m_closestHitFraction; }
  const PhysicsWorld::Impl& world;
  int mask;
  btVector3 origin, dir;
  // The results are mutable because the library calls needsCollision as a const method. Since best
  // starts at the full length and shrinks with each hit, the order in which the tree is walked
  // does not matter.
  mutable float best;
  mutable ColliderState* hit = nullptr;
  mutable btVector3 normal{0, 0, 0};
};

// Sweeps for queries (every collider in the mask, triggers too) and for character controllers
// (solid colliders their layer may touch, never their own).
struct CastCallback : btCollisionWorld::ConvexResultCallback {
  // A null mover selects query mode, filtered by layerMask. With a mover, the filter group and
  // mask of the base class decide instead, and the caller has to set them before the sweep.
  CastCallback(const PhysicsWorld::Impl& w, int layerMask, const ColliderState* mover, const btVector3& m)
      : world(w), mask(layerMask), self(mover), motion(m) {}
  // Sphere queries: closed form per collider, like rays.
  void SetSphere(const btVector3& o, float r) {
    // These must be set before the sweep starts, as the query branch of needsCollision reads them
    // for each object it meets.
    origin = o;
    radius = r;
    length = motion.length();
    dir = motion / length;
    best = length;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!self) {
      if (!(static_cast<unsigned>(proxy->m_collisionFilterGroup) & static_cast<unsigned>(mask))) return false;
      world.ForEachLeaf(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                        [&](const ColliderState& c, const btTransform& shapeWorld) {
                          if (c.dims.collapsed || !InMask(mask, c.layer)) return;
                          if (CastNearer(c, shapeWorld, origin, dir, radius, best, normal)) {
                            hit = const_cast<ColliderState*>(&c);
                            // Steps back from the sphere's centre at the moment of contact to its
                            // surface. From origin 0 along +x with best 3, radius 0.5 and normal
                            // (-1, 0, 0), the point is at x = 3 + 0.5 = 3.5.
                            point = origin + dir * best - normal * radius;
                          }
                        });
      return false;
    }
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* t = static_cast<const ObjectTag*>(o->getUserPointer());
    // This judges the whole object by its tag; layers of single colliders, their trigger flags and
    // ignore pairs are checked once the hit leaf is known, in addSingleResult.
    return o != self->object && t && t->solid && !t->trigger;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // Every rejection returns the fraction unchanged, so that a collider which does not count
    // cannot hide a valid one farther along the path.
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    // Without shape info the child index is -1. Leaf still finds the collider of a standalone
    // object or of a body with a single collider, but gives null for a compound.
    ColliderState* c =
        world.Leaf(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (!c || c->dims.collapsed) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A zero normal can't be normalized and would give the slide no direction, so such a hit is
    // dropped.
    if (n.fuzzyZero()) return m_closestHitFraction;
    n.normalize();
    if (self) {
      if (c->trigger || !LayersCollide(self->layer, c->layer) || world.IsIgnored(self->id, c->id))
        return m_closestHitFraction;
      // Surfaces the controller moves along or away from don't block it. Moving by (1, 0, 0), a
      // wall with normal (-1, 0, 0) gives -1 and counts; one with normal (1, 0, 0) gives 1 and is
      // skipped. Otherwise a capsule touching a wall could not leave it.
      if (n.dot(motion) >= 0) return m_closestHitFraction;
    } else if (!InMask(mask, c->layer)) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    hit = c;
    // World space despite the member's name, as the library reports it for convex sweeps.
    point = r.m_hitPointLocal;
    normal = n;
    return r.m_hitFraction;
  }
  const PhysicsWorld::Impl& world;
  int mask;
  const ColliderState* self;
  btVector3 motion;
  btVector3 origin{0, 0, 0}, dir{0, 0, 1};
  float radius = 0, length = 0;
  mutable float best = 0;
  mutable ColliderState* hit = nullptr;
  mutable btVector3 point{0, 0, 0};
  mutable btVector3 normal{0, 1, 0};
};

// Collects the colliders touching a probe object. A collider is pushed once per reported contact,
// so the list may hold duplicates, which OverlapSphere removes.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const PhysicsWorld::Impl& w, const btCollisionObject* probe, int layerMask,
                  std::vector<ColliderState*>& found)
      : world(w), self(probe), mask(layerMask), out(found) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<unsigned>(proxy->m_collisionFilterGroup) & static_cast<unsigned>(mask)) != 0;
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // The library may pass the probe on either side; the child index has to come from the same
    // side as the other object.
    const bool firstIsProbe = w0->getCollisionObject() == self;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderState* c = world.Leaf(other, firstIsProbe ? index1 : index0);
    if (c && !c->dims.collapsed && InMask(mask, c->layer)) out.push_back(c);
    return 0;
  }
  const PhysicsWorld::Impl& world;
  const btCollisionObject* self;
  int mask;
  std::vector<ColliderState*>& out;
};

// Flying bodies are not in the library's tree. A controller's capsule moving into a sphere is
// the sphere moving the other way into the capsule.
void ControllerAgainstFlying(const PhysicsWorld::Impl& w, const ColliderState& self, const btTransform& from,
                             const btVector3& motion, CastCallback& cb) {
  if (!(w.flyingLayers & LayerRow(self.layer))) return;
  const float length = motion.length();
  const btVector3 back = -motion / length;
  // Starts from the nearest hit of the library's sweep, so only a nearer flying body replaces it.
  // With a move of 2 and a fraction of 0.25, best is 0.5; a sphere met at 0.3 then sets the
  // fraction to 0.15.
  float best = length * cb.m_closestHitFraction;
  for (const BodyState* b : w.flying) {
    // Relies on a flying body having a sphere as its first collider: the shape is cast to one
    // below without a check.
    const ColliderState& c = *b->solids[0];
    if (c.dims.collapsed || !LayersCollide(self.layer, c.layer) || w.IsIgnored(self.id, c.id)) continue;
    const btVector3 centre = b->rb->getWorldTransform().getOrigin();
    const float radius = static_cast<const btSphereShape*>(c.shape)->getRadius();
    float t = 0;
    btVector3 n;
    if (!CastCollider(self, from, centre, back, radius, best, t, n) || t >= best) continue;
    best = t;
    cb.hit = const_cast<ColliderState*>(&c);
    cb.normal = -n;  // from the sphere toward the controller
    cb.point = centre + n * radius;
    cb.m_closestHitFraction = t / length;
  }
}

// The game object is the collider's own, while the rigidbody may sit on another object, or be null
// for a collider without a body.
void FillHit(const ColliderState& c, const Vec3& point, const Vec3& normal, float distance, RaycastHit& hit) {
  hit.collider = c.owner;
  hit.rigidbody = c.body ? c.body->owner : nullptr;
  hit.gameObject = &c.owner->gameObject();
  hit.point = point;
  hit.normal = math::SafeNormalize(normal);
  hit.distance = distance;
}

// The comparisons are negated so that NaN fails them as well. Distances are in world units
// whatever the length of direction: (0, 0, 2) with maxDistance 10 gives dir (0, 0, 1) and length
// 10.
bool PrepareRay(const Vec3& direction, float maxDistance, Vec3& dir, float& length) {
  const float len = glm::length(direction);
  if (!(len > 1e-8f) || !(maxDistance >= 0) || std::isnan(maxDistance)) return false;
  dir = direction / len;
  length = std::min(maxDistance, kFarAway);
  return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                           RaycastHit& hit) {
  Vec3 dir;
  float length = 0;
  if (!PrepareRay(direction, maxDistance, dir, length)) return false;
  Impl& w = *impl_;
  w.PrepareQuery();
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayCallback cb(w, layerMask, from, ToBt(dir), length);
  w.world.rayTest(from, to, cb);
  // Continues with the best, hit and normal of the tree walk, so the result is the nearest over
  // both sets of bodies. On a miss the caller's hit is left untouched.
  w.CastFlying(static_cast<unsigned>(layerMask), nullptr, from, cb.dir, 0.0f, cb.best, cb.hit, cb.normal);
  if (!cb.hit) return false;
  FillHit(*cb.hit, origin + dir * cb.best, FromBt(cb.normal), cb.best, hit);
  return true;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, int layerMask,
                              RaycastHit& hit) {
  Vec3 dir;
  float length = 0;
  if (!PrepareRay(direction, maxDistance, dir, length) || !(radius > 0)) return false;
  Impl& w = *impl_;
  w.PrepareQuery();
  // One sphere shared by the queries, and also the shape of queryObject, so each query has to set
  // the radius before using it.
  w.querySphere.setUnscaledRadius(radius);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  CastCallback cb(w, layerMask, nullptr, ToBt(dir * length));
  cb.SetSphere(ToBt(origin), radius);
  // The sweep only leads the library to the objects near the path; the distances come from the
  // closed-form tests in the callback.
  w.world.convexSweepTest(&w.querySphere, from, to, cb, 0);
  if (w.CastFlying(static_cast<unsigned>(layerMask), nullptr, cb.origin, cb.dir, radius, cb.best, cb.hit, cb.normal))
    cb.point = cb.origin + cb.dir * cb.best - cb.normal * radius;
  if (!cb.hit) return false;
  FillHit(*cb.hit, FromBt(cb.point), FromBt(cb.normal), cb.best, hit);
  return true;
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask, std::vector<Collider*>& out) {
  // Cleared before the radius check, so an invalid radius also leaves an empty result.
  out.clear();
  if (!(radius > 0)) return 0;
  Impl& w = *impl_;
  w.PrepareQuery();
  w.querySphere.setUnscaledRadius(radius);
  w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  w.scratchStates.clear();
  OverlapCallback cb(w, &w.queryObject, layerMask, w.scratchStates);
  w.world.contactTest(&w.queryObject, cb);
  w.OverlapFlying(static_cast<unsigned>(layerMask), ToBt(center), radius, w.scratchStates);
  auto& found = w.scratchStates;
  // Sorting by id puts duplicates side by side for std::unique and makes the result's order
  // independent of the tree walk. Ids 7, 3, 7 become 3, 7, 7 and then 3, 7, and the method returns
  // 2.
  std::sort(found.begin(), found.end(), [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (ColliderState* c : found) out.push_back(c->owner);
  return static_cast<int>(out.size());
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  Impl& w = *impl_;
  ColliderState& sa = a.State();
  ColliderState& sb = b.State();
  const uint64_t key = PairKey(w.IdOf(sa), w.IdOf(sb));
  // The ignored keys are kept sorted: the search finds either the key or the place where inserting
  // it keeps the order.
  auto it = std::lower_bound(w.ignored.begin(), w.ignored.end(), key);
  const bool present = it != w.ignored.end() && *it == key;
  if (ignore == present) return;
  if (ignore) {
    w.ignored.insert(it, key);
    w.ForgetPair(key);
    // Drop a broadphase pair in progress between two standalone objects; compound children are
    // filtered where contacts are gathered.
    const btCollisionObject* oa = sa.placed == Placement::Solid ? (sa.body ? sa.body->rb : nullptr) : sa.object;
    const btCollisionObject* ob = sb.placed == Placement::Solid ? (sb.body ? sb.body->rb : nullptr) : sb.object;
    // An object that is not in the broadphase has no handle, and so no pair to drop.
    if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
      w.broadphase.getOverlappingPairCache()->removeOverlappingPair(
          const_cast<btBroadphaseProxy*>(oa->getBroadphaseHandle()),
          const_cast<btBroadphaseProxy*>(ob->getBroadphaseHandle()), &w.dispatcher);
  } else {
    // The iterator points at the key here: ignore is false and differs from present, so the pair
    // was found.
    w.ignored.erase(it);
    // Re-add both so the broadphase pairs them again if they overlap now.
    for (ColliderState* s : {&sa, &sb}) {
      if (!s->listed) continue;
      if (s->placed == Placement::Solid && s->body)
        w.MarkRebuild(*s->body);
      else if (s->placed == Placement::Standalone && s->inWorld) {
        w.RemoveStandalone(*s);
        w.MarkAdd(*s);
      }
      w.structureDirty = true;
    }
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  const ColliderState* sa = a.StateIfAny();
  const ColliderState* sb = b.StateIfAny();
  // Ids mean something only in the world that gave them, so colliders numbered by another world,
  // or not at all, count as not ignored.
  if (!sa || !sb || sa->idWorld != impl_.get() || sb->idWorld != impl_.get()) return false;
  return impl_->IsIgnored(sa->id, sb->id);
}

int PhysicsWorld::MoveController(CharacterController& cc, const Vec3& delta, bool& grounded) {
  Impl& w = *impl_;
  w.PrepareQuery();
  ColliderState& s = cc.State();
  GameObject& g = cc.gameObject();
  const Pose start = WorldPose(g);
  grounded = false;
  // Without a collision object in the world there is nothing to sweep: the object moves by the
  // full delta, through anything, and is reported as not grounded.
  if (!s.listed || !s.inWorld) {
    SetWorldPose(g, start.position + delta, start.rotation);
    return CollisionNone;
  }
  const float cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
  const float skin = std::max(cc.skinWidth, 1e-4f);
  const btConvexShape* shape = s.shape;
  // The sweep moves the capsule's centre, not the object's origin; the same offset is taken off
  // again at the end. The capsule stays upright, as neither the offset nor the sweep uses the
  // object's rotation.
  btVector3 pos = ToBt(start.position + s.dims.center);
  btVector3 remaining = ToBt(delta);
  int flags = CollisionNone;
  // Each pass moves up to the next surface and turns the rest of the move along it. Whatever is
  // left after four blocked passes is dropped, which bounds the work in tight corners.
  for (int iteration = 0; iteration < 4; ++iteration) {
    const btScalar len = remaining.length();
    if (len < 1e-6f) break;
    const btTransform from(btQuaternion::getIdentity(), pos);
    const btTransform to(btQuaternion::getIdentity(), pos + remaining);
    CastCallback cb(w, Physics::kAllLayers, &s, remaining);
    // The base class's needsCollision reads these two: the controller's own layer as the group,
    // and the layers it may touch as the mask.
    cb.m_collisionFilterGroup = static_cast<int>(1u << s.layer);
    cb.m_collisionFilterMask = static_cast<int>(LayerRow(s.layer));
    w.world.convexSweepTest(shape, from, to, cb, 0);
    ControllerAgainstFlying(w, s, from, remaining, cb);
    if (!cb.hit) {
      pos += remaining;
      break;
    }
    const btVector3 dir = remaining / len;
    // Stops short of the surface by the skin, so the next sweep doesn't start in contact. A move
    // of 1 hit at fraction 0.5 with a skin of 0.08 travels 0.42; closer than the skin it travels 0
    // instead of backing off.
    const btScalar travel = std::max(btScalar(0), len * cb.m_closestHitFraction - skin);
    pos += dir * travel;
    const btVector3 n = cb.normal;
    // With a slopeLimit of 45 degrees, cosSlope is about 0.707, so flatter surfaces count as
    // ground and steeper ones as sides. Flags add up over the passes, so one move can report both
    // ground and a wall.
    if (n.y() >= cosSlope)
      flags |= CollisionBelow;
    else if (n.y() < -0.7f)
      flags |= CollisionAbove;
    else
      flags |= CollisionSides;
    // Slide: keep what is left of the move, minus its part into the surface.
    btVector3 left = remaining - dir * travel;
    // Moving by (1, -1, 0) onto a floor with normal (0, 1, 0) without any travel leaves (1, 0, 0),
    // so the fall stops and the walk goes on.
    left -= n * left.dot(n);
    remaining = left;
  }
  const Vec3 end = FromBt(pos) - s.dims.center;
  SetWorldPose(g, end, start.rotation);
  // The stored pose, the collision object and its box follow at once, so that a later sweep or
  // query meets the controller where it now stands.
  s.pose = WorldPose(g);
  s.object->setWorldTransform(w.StandaloneTransform(s, s.pose));
  w.world.updateSingleAabb(s.object);
  grounded = (flags & CollisionBelow) != 0;
  return flags;
}

}  // namespace horde
