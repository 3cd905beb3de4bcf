// One fixed step and its events. Contacts are collected after the library's step from its contact
// manifolds (one library step per fixed step, so none is missed) and from what the engine's own
// callbacks inside the step found (sweeps of continuous bodies, triggers holding colliders); the
// callbacks only write down what they found, so that the bookkeeping of touches runs outside the
// library's step. Touches are reduced to one per collider pair, compared with the pairs touching
// after the last step, and delivered after the step in the order of the colliders' ids. A step's
// touches are matched to the remembered pairs through a hash index as they are collected; only
// pairs that begin or end are sorted.
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace horde {

using namespace physics_detail;

namespace {

void OnTick(btDynamicsWorld* world, btScalar) {
  static_cast<PhysicsWorld::Impl*>(world->getWorldUserInfo())->ticked = true;
}

// The length of the pieces a swept sphere's path is walked in, and the most pieces of one sweep.
// Each piece walks the tree from its root again: a shot of the heavy stage (6.7 m a step) walks
// least in two pieces with 480 enemies, and a little more than in one with 60.
constexpr float kSweepPiece = 4.0f;
constexpr int kMaxSweepPieces = 4;

// Whether the ray o + t d (inv: 1 / d per axis) enters the box before maxT.
inline bool RayEntersBefore(const btVector3& o, const btVector3& inv, const btVector3& lo, const btVector3& hi,
                            float maxT) {
  float t0 = 0, t1 = maxT;
  for (int i = 0; i < 3; ++i) {
    float a = (lo[i] - o[i]) * inv[i], b = (hi[i] - o[i]) * inv[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

// The nearest solid hit of a continuous body's sweep that its layer may touch.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(const PhysicsWorld::Impl& w, const BodyState& s, const btVector3& from, const btVector3& m)
      : world(w), self(s), selfCollider(*s.solids[0]), origin(from), motion(m) {
    // A lone sphere (every projectile) is swept in closed form; other shapes by the library.
    if (s.single && selfCollider.dims.shape == ColliderShape::Sphere) {
      sphere = static_cast<const btSphereShape*>(selfCollider.shape)->getRadius();
      length = m.length();
      dir = m / length;
      best = length;
      for (int i = 0; i < 3; ++i) inverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
    }
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self.rb) return false;
    const auto* t = static_cast<const ObjectTag*>(o->getUserPointer());
    if (!t || !t->solid || t->trigger || t->sameBody == &self) return false;
    if (sphere <= 0) return true;
    // The tree walk meets every fattened box along the whole path; a body whose own box, grown
    // by the radius, begins beyond the nearest hit so far cannot be hit nearer (in a crowd most
    // of the limbs along a shot's path are behind the first it hits).
    const btVector3 grow(sphere + kContactSlop, sphere + kContactSlop, sphere + kContactSlop);
    if (!RayEntersBefore(origin, inverse, proxy->m_aabbMin - grow, proxy->m_aabbMax + grow, best * 1.0001f + 1e-4f))
      return false;
    world.ForEachLeaf(o, [&](const ColliderState& c, const btTransform& shapeWorld) {
      if (c.dims.collapsed || c.trigger) return;
      if (!LayersCollide(selfCollider, c) || world.IsIgnored(selfCollider.id, c.id)) return;
      if (CastNearer(c, shapeWorld, origin, dir, sphere, best, normal)) {
        hit = const_cast<ColliderState*>(&c);
        point = origin + dir * best - normal * sphere;
      }
    });
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    ColliderState* c =
        world.Leaf(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (!c || c->dims.collapsed || c->trigger) return m_closestHitFraction;
    if (!LayersCollide(selfCollider, *c) || world.IsIgnored(selfCollider.id, c->id)) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.fuzzyZero()) return m_closestHitFraction;
    n.normalize();
    if (n.dot(motion) >= 0) return m_closestHitFraction;  // sliding along or leaving a surface
    m_closestHitFraction = r.m_hitFraction;
    hit = c;
    point = r.m_hitPointLocal;  // world space for convex sweeps
    normal = n;
    return r.m_hitFraction;
  }

  const PhysicsWorld::Impl& world;
  const BodyState& self;
  const ColliderState& selfCollider;
  btVector3 origin;
  btVector3 motion;
  btVector3 dir{0, 0, 1};
  btVector3 inverse{BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};  // 1 / dir per axis
  float sphere = 0, length = 0;
  mutable float best = 0;
  mutable ColliderState* hit = nullptr;
  mutable btVector3 point{0, 0, 0};
  mutable btVector3 normal{0, 1, 0};
};

// A lone sphere's sweep needs no shape cast from the library: one walk of its tree along the
// path, widened by the radius, with each collider met tested in closed form.
struct SphereSweepRay : btBroadphaseRayCallback {
  SphereSweepRay(SweepCallback& c, const btVector3& motion) : cb(c) {
    const btVector3 dir = motion.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = dir.dot(motion);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy));  // records the nearest hit itself
    return true;
  }
  SweepCallback& cb;
};

// Flying bodies are not in the library's tree: sweep against them directly. A lone sphere sweeps
// exactly; any other shape sweeps as its bounding sphere (bodies in flight are small spheres
// whose layers rarely meet other moving bodies).
void SweepAgainstFlying(const PhysicsWorld::Impl& w, const BodyState& self, const btConvexShape* shape,
                        const btVector3& origin, const btVector3& motion, SweepCallback& cb) {
  float radius = cb.sphere;
  float length = cb.length;
  btVector3 dir = cb.dir;
  float best = cb.best;
  if (radius <= 0) {
    btVector3 centre;
    shape->getBoundingSphere(centre, radius);
    length = motion.length();
    dir = motion / length;
    best = length * cb.m_closestHitFraction;
  }
  const ColliderState& me = *self.solids[0];
  for (const BodyState* b : w.flying) {
    if (b == &self) continue;
    const ColliderState& c = *b->solids[0];
    if (c.dims.collapsed || !LayersCollide(me, c) || w.IsIgnored(me.id, c.id)) continue;
    if (!CastNearer(c, b->rb->getWorldTransform(), origin, dir, radius, best, cb.normal)) continue;
    cb.hit = const_cast<ColliderState*>(&c);
    cb.point = origin + dir * best - cb.normal * radius;
  }
  if (cb.sphere > 0)
    cb.best = best;
  else if (cb.hit)
    cb.m_closestHitFraction = best / length;
}

}  // namespace

PhysicsWorld::Impl::Impl(Scene& s) : scene(s) {
  world.setForceUpdateAllAabbs(false);
  // Animated parts move a little every step; boxes fattened along their motion are re-inserted
  // into the tree less often (pairs that only the fattened boxes make are cut short by the near
  // callback's tight-box test).
  broadphase.setVelocityPrediction(1.0f);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setInternalTickCallback(&OnTick, this);
  InstallNearCallback();
  queryObject.setCollisionShape(&querySphere);
  gravity = Physics::gravity();
  world.setGravity(ToBt(gravity));
  touches.reserve(1024);
  foundInside.reserve(1024);
  sweepHits.reserve(256);
  order.reserve(1024);
  orderScratch.reserve(1024);
  flying.reserve(256);
  triggers.reserve(16);
  pairs.reserve(256);
  endedPairs.reserve(64);
  events.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
  // Normally every component has left already (objects go before systems); let any that are
  // left, such as those kept across a load, forget this world.
  for (JointState* j : joints) {
    if (j->inWorld) world.removeConstraint(j->constraint);
    j->inWorld = false;
    j->listed = false;
    j->world = nullptr;
  }
  for (BodyState* b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->rb);
    b->inWorld = false;
    b->listed = false;
    b->world = nullptr;
    b->solids.clear();
    b->followers.clear();
  }
  for (ColliderState* c : colliders) {
    if (c->inWorld) world.removeCollisionObject(c->object);
    c->inWorld = false;
    c->listed = false;
    c->world = nullptr;
    c->placed = Placement::None;
    c->body = nullptr;
  }
  for (ColliderState* c : known)
    if (c) c->idWorld = nullptr;
}

void PhysicsWorld::Impl::Step(float dt) {
  CheckAndSyncPoses(false);
  Simulate(dt);
  CollectTouches();
  WriteBack();
  Diff();
  Deliver();
}

void PhysicsWorld::Impl::Simulate(float dt) {
  stepDt = dt;
  inStep = true;
  ticked = false;
  SetStepping(true);
  // No sub-steps: one library step per fixed step (the frame loop already runs as many as the
  // scaled time needs).
  world.stepSimulation(dt, 0);
  SetStepping(false);
  inStep = false;
}

void PhysicsWorld::Impl::BeforePairs() {
  if (!inStep) return;
  Sweep(stepDt);
  FlyingTriggers();
}

namespace physics_detail {
void SteppedWorld::saveKinematicState(btScalar timeStep) {
  owner_.SaveKinematicState(timeStep);
}

void SteppedWorld::performDiscreteCollisionDetection() {
  updateAabbs();
  owner_.BeforePairs();
  computeOverlappingPairs();
  if (btDispatcher* d = getDispatcher())
    d->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(), d);
}
}  // namespace physics_detail

// What the library does for every kinematic body at each step, the same velocities found more
// cheaply: every animated limb turns a little each step, and the library finds its turn through
// a matrix inverse, a quaternion and an arc cosine. Here the turn comes from the relative rotation
// matrix directly (its skew part is the axis times the sine, its trace gives the cosine).
void PhysicsWorld::Impl::SaveKinematicState(float dt) {
  if (dt == 0) return;
  const float inv = 1.0f / dt;
  // Bodies and their library bodies lie scattered over the heap: asked for some items ahead.
  const size_t n = bodies.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) __builtin_prefetch(bodies[i + 8]);
    if (i + 4 < n) {
      const btRigidBody* ahead = bodies[i + 4]->rb;
      __builtin_prefetch(&ahead->getWorldTransform());
      __builtin_prefetch(&ahead->getInterpolationWorldTransform());
    }
    BodyState* b = bodies[i];
    if (!b->inWorld || b->flying || b->dynamic()) continue;
    btRigidBody& rb = *b->rb;
    if (rb.getActivationState() == ISLAND_SLEEPING) continue;
    const btTransform& was = rb.getInterpolationWorldTransform();
    const btTransform& now = rb.getWorldTransform();
    btVector3 linear = (now.getOrigin() - was.getOrigin()) * inv;
    btVector3 angular(0, 0, 0);
    const btMatrix3x3& b1 = now.getBasis();
    const btMatrix3x3& b0 = was.getBasis();
    if (!(b1[0] == b0[0] && b1[1] == b0[1] && b1[2] == b0[2])) {
      const btMatrix3x3 r = b1.timesTranspose(b0);
      const btVector3 s = 0.5f * btVector3(r[2][1] - r[1][2], r[0][2] - r[2][0], r[1][0] - r[0][1]);
      const float sine = s.length();
      const float cosine = 0.5f * (r[0][0] + r[1][1] + r[2][2] - 1.0f);
      if (sine > 1e-6f)
        angular = s * (std::atan2(sine, cosine) / sine * inv);
      else if (cosine < 0)
        btTransformUtil::calculateVelocity(was, now, dt, linear, angular);  // half a turn: no axis in the skew
    }
    rb.setLinearVelocity(linear);
    rb.setAngularVelocity(angular);
    rb.setInterpolationLinearVelocity(linear);
    rb.setInterpolationAngularVelocity(angular);
    rb.setInterpolationWorldTransform(now);
  }
}

void PhysicsWorld::Impl::Sweep(float dt) {
  for (BodyState* b : bodies) {
    if (!b->inWorld || !b->swept()) continue;
    Vec3 v = b->velocity + b->pendingAccel * dt;
    b->pendingAccel = Vec3(0.0f);
    if (b->gravity) v += gravity * dt;
    if (b->drag > 0) v *= 1.0f / (1.0f + b->drag * dt);
    const btTransform from = b->rb->getWorldTransform();
    const btVector3 motion = ToBt(v * dt);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    const bool fly = WantsToFly(*b, motion.length());
    if (fly && !b->flying)
      TakeOff(*b);
    else if (!fly && b->flying)
      Land(*b);
    if (!b->solids.empty() && motion.length2() > 1e-12f) {
      const btConvexShape* shape = nullptr;
      btTransform sweepFrom = from;
      if (b->single) {
        shape = b->solids[0]->shape;
      } else {
        // Several colliders sweep as their bounding sphere.
        btVector3 centre;
        btScalar radius = 0;
        b->compound->getBoundingSphere(centre, radius);
        if (!b->sweepSphere) b->sweepSphere = new btSphereShape(radius);
        b->sweepSphere->setUnscaledRadius(std::max(radius, 1e-4f));
        shape = b->sweepSphere;
        sweepFrom.setOrigin(from * centre);
      }
      btTransform sweepTo = sweepFrom;
      sweepTo.setOrigin(sweepFrom.getOrigin() + motion);
      SweepCallback cb(*this, *b, sweepFrom.getOrigin(), motion);
      cb.m_collisionFilterGroup = static_cast<int>(b->group);
      cb.m_collisionFilterMask = static_cast<int>(b->mask);
      if (cb.sphere > 0) {
        // The path is walked in pieces, nearest first: a shot that stops at the first limb it
        // meets in a crowd does not walk the tree along the rest of its path. Once a piece holds
        // a hit, nothing met only in the pieces after it is nearer.
        SphereSweepRay ray(cb, motion);
        const btVector3 reach(cb.sphere, cb.sphere, cb.sphere);
        const int pieces = std::clamp(static_cast<int>(std::ceil(cb.length / kSweepPiece)), 1, kMaxSweepPieces);
        const btVector3 o = sweepFrom.getOrigin();
        for (int k = 0; k < pieces; ++k) {
          const float t0 = cb.length * static_cast<float>(k) / static_cast<float>(pieces);
          const float t1 =
              k + 1 == pieces ? cb.length : cb.length * static_cast<float>(k + 1) / static_cast<float>(pieces);
          ray.m_lambda_max = t1 - t0;
          broadphase.rayTest(o + cb.dir * t0, o + cb.dir * t1, ray, -reach, reach);
          if (cb.hit && cb.best <= t1) break;
        }
      } else {
        world.convexSweepTest(shape, sweepFrom, sweepTo, cb, 0);
      }
      if (flyingLayers & b->mask) SweepAgainstFlying(*this, *b, shape, sweepFrom.getOrigin(), motion, cb);
      if (cb.hit) {
        const float fraction = cb.sphere > 0 ? cb.best / cb.length : cb.m_closestHitFraction;
        to.setOrigin(from.getOrigin() + motion * fraction);
        sweepHits.push_back({b->solids[0], cb.hit, cb.point, cb.normal});
        const Vec3 n = FromBt(cb.normal);
        const float vn = glm::dot(v, n);
        if (vn < 0) {
          // The part of the motion into the surface stops here; a dynamic target takes its momentum.
          BodyState* target = cb.hit->body;
          if (target && target->inWorld && target->dynamic()) {
            target->rb->applyImpulse(ToBt(n * (vn * std::max(b->mass, 1e-4f))),
                                     cb.point - target->rb->getCenterOfMassPosition());
            target->rb->activate(true);
          }
          v -= n * vn;
        }
      }
    }
    b->rb->setWorldTransform(to);
    b->velocity = v;
    if (!b->flying) {
      // The library derived this body's velocity from last step's move; what it pushes with is
      // this one's. Its box is updated here: the library's own update ran before the sweeps.
      b->rb->setLinearVelocity(ToBt(v));
      world.updateSingleAabb(b->rb);
    }
  }
}

ColliderState* PhysicsWorld::Impl::Leaf(const btCollisionObject* object, int childIndex) const {
  const auto* t = static_cast<const ObjectTag*>(object->getUserPointer());
  if (!t) return nullptr;
  if (t->collider) return t->collider;
  if (!t->body) return nullptr;
  const auto& solids = t->body->solids;
  if (t->body->single) return solids.empty() ? nullptr : solids[0];
  if (childIndex >= 0 && static_cast<size_t>(childIndex) < solids.size())
    return solids[static_cast<size_t>(childIndex)];
  return nullptr;
}

// Inline, as AddTouch's usual path: both run for each of a step's hundreds of touches.
[[gnu::always_inline]] inline bool PhysicsWorld::Impl::Eligible(const ColliderState& a, const ColliderState& b) const {
  if (a.dims.collapsed || b.dims.collapsed) return false;
  if (a.body && a.body == b.body) return false;
  if (!LayersCollide(a, b) || IsIgnored(a.id, b.id)) return false;
  if (a.trigger || b.trigger) return a.body || a.controller || b.body || b.controller;
  return a.body || b.body;
}

[[gnu::always_inline]] inline void PhysicsWorld::Impl::AddTouch(ColliderState* c0, ColliderState* c1,
                                                                const btVector3& point, const btVector3& normalOn0,
                                                                float separation, int priority) {
  const uint64_t key = PairKey(c0->id, c1->id);
  if (const uint32_t at = pairIndex.Find(key); at != PairIndex::kNone) {
    if (Current(pairs[at])) {
      pairs[at].seen = diffStamp;
      return;
    }
    DropPair(at);  // one side left and came back since: this touch begins a new pair
  }
  AddNewTouch(key, c0, c1, point, normalOn0, separation, priority);
}

void PhysicsWorld::Impl::AddNewTouch(uint64_t key, ColliderState* c0, ColliderState* c1, const btVector3& point,
                                     const btVector3& normalOn0, float separation, int priority) {
  order.push_back({key, static_cast<uint32_t>(touches.size())});
  Touch t;
  const bool flip = c1->id < c0->id;
  t.a = flip ? c1 : c0;
  t.b = flip ? c0 : c1;
  t.normalOnA = flip ? -normalOn0 : normalOn0;
  t.key = key;
  t.point = point;
  t.separation = separation;
  t.priority = priority;
  t.trigger = c0->trigger || c1->trigger;
  touches.push_back(t);
}

void PhysicsWorld::Impl::CollectTouches() {
  // Most touches belong to pairs touching already: these are found through the index and marked
  // as they come; only the others become touches, for the diff. They come in the order they were
  // found (sweeps ran first, then the trigger answers, then the contact points), which decides
  // between touches of one pair that are otherwise alike.
  if (pairIndexDirty) {
    pairIndex.Rebuild(pairs);
    pairIndexDirty = false;
  }
  ++diffStamp;
  touches.clear();
  order.clear();
  for (const FoundHit& h : sweepHits)
    if (Eligible(*h.c0, *h.c1)) AddTouch(h.c0, h.c1, h.point, h.normalOn0, 0, 1);
  const size_t n = foundInside.size();
  for (size_t i = 0; i < n; ++i) {
    // The colliders found are scattered over the heap: asked for some records ahead.
    if (i + 16 < n) {
      const ColliderState* ahead = foundInside[i + 16].c1;
      __builtin_prefetch(&ahead->id);
      __builtin_prefetch(&ahead->body);
    }
    const Found& f = foundInside[i];
    if (Eligible(*f.c0, *f.c1)) AddTouch(f.c0, f.c1, f.point, btVector3(0, 1, 0), -1.0f, 0);
  }
  sweepHits.clear();
  foundInside.clear();
  if (ticked) Gather();
}

void PhysicsWorld::Impl::Gather() {
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kContactSlop) continue;
      ColliderState* c0 = Leaf(o0, pt.m_index0);
      ColliderState* c1 = Leaf(o1, pt.m_index1);
      if (!c0 || !c1 || !Eligible(*c0, *c1)) continue;
      // The manifold's normal lies on body 1 and points toward body 0.
      AddTouch(c0, c1, (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f, pt.m_normalWorldOnB,
               pt.getDistance(), 0);
    }
  }
}

namespace {
bool Asleep(const ColliderState& c) {
  const btCollisionObject* o = c.placed == Placement::Solid ? (c.body ? c.body->rb : nullptr) : c.object;
  return o && !o->isActive();
}

// Touch keys are two collider ids, small numbers, so most of a key's bits are the same in every
// key of a step. Counting passes over up to 11 bits at a time, only where keys differ (two passes
// for ids below 2048), sort a step's hundreds of keys in less work than comparisons do. Each pass
// is stable.
void SortByKey(std::vector<TouchOrder>& v, std::vector<TouchOrder>& scratch) {
  if (v.size() < 64) {
    std::sort(v.begin(), v.end(), [](const TouchOrder& x, const TouchOrder& y) { return x.key < y.key; });
    return;
  }
  uint64_t all = ~uint64_t{0}, any = 0;
  for (const TouchOrder& t : v) {
    all &= t.key;
    any |= t.key;
  }
  const uint64_t differ = all ^ any;
  scratch.resize(v.size());
  constexpr int kMaxBits = 11;
  uint32_t start[1u << kMaxBits];
  for (int shift = 0; shift < 64;) {
    const uint64_t rest = differ >> shift;
    if (rest == 0) break;
    shift += std::countr_zero(rest);
    const int bits = std::bit_width((differ >> shift) & ((1u << kMaxBits) - 1));
    const uint64_t mask = (uint64_t{1} << bits) - 1;
    const size_t buckets = size_t{1} << bits;
    std::fill(start, start + buckets, 0u);
    for (const TouchOrder& t : v) ++start[(t.key >> shift) & mask];
    uint32_t sum = 0;
    for (size_t k = 0; k < buckets; ++k) {
      const uint32_t count = start[k];
      start[k] = sum;
      sum += count;
    }
    for (const TouchOrder& t : v) scratch[start[(t.key >> shift) & mask]++] = t;
    v.swap(scratch);
    shift += bits;
  }
}
}  // namespace

void PhysicsWorld::Impl::Diff() {
  // The pairs touching already were marked as their touches came (CollectTouches); `touches`
  // holds only those of pairs not touching before. Only pairs that begin or end are sorted (for
  // the order of their events), and the best touch of a beginning pair is picked after sorting
  // its touches by pair alone.
  const uint32_t stamp = diffStamp;
  events.clear();
  // A pair without a touch ends, unless neither side was simulated this step.
  endedPairs.clear();
  for (size_t j = 0; j < pairs.size();) {
    Pair& p = pairs[j];
    if (!Current(p)) {
      DropPair(j);  // a side has left its world: forgotten without an event
      continue;
    }
    if (p.seen == stamp || (Asleep(*p.a) && Asleep(*p.b))) {
      ++j;
      continue;
    }
    endedPairs.push_back(p);
    pairIndex.Erase(p.key);
    if (j + 1 < pairs.size()) {
      p = pairs.back();
      pairIndex.Move(p.key, static_cast<uint32_t>(j));
    }
    pairs.pop_back();
  }
  if (order.empty() && endedPairs.empty()) return;  // the usual quiet step

  SortByKey(order, orderScratch);
  auto better = [&](const TouchOrder& x, const TouchOrder& y) {
    const Touch& a = touches[x.index];
    const Touch& b = touches[y.index];
    if (a.priority != b.priority) return a.priority > b.priority;
    if (a.separation != b.separation) return a.separation < b.separation;
    return x.index < y.index;
  };
  size_t kept = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (kept > 0 && order[kept - 1].key == order[k].key) {
      if (better(order[k], order[kept - 1])) order[kept - 1] = order[k];
    } else {
      order[kept++] = order[k];
    }
  }
  order.resize(kept);
  std::sort(endedPairs.begin(), endedPairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

  auto begin = [&](const Touch& t) {
    Event e;
    e.kind = t.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
    e.a = t.a->owner;
    e.b = t.b->owner;
    e.point = FromBt(t.point);
    e.normalOnA = FromBt(t.normalOnA);
    e.separation = t.separation;
    e.velocityA = VelocityOf(*t.a);
    e.velocityB = VelocityOf(*t.b);
    events.push_back(e);
    if (pairIndex.Crowded()) pairIndex.Rebuild(pairs);
    pairIndex.Insert(t.key, static_cast<uint32_t>(pairs.size()));
    pairs.push_back({t.key, t.a, t.b, t.trigger, stamp, t.a->epoch, t.b->epoch});
  };
  // Beginning and ending pairs merged by key, so that events go out in the order of the ids (no
  // key is in both).
  size_t i = 0, j = 0;
  while (i < order.size() || j < endedPairs.size()) {
    if (j >= endedPairs.size() || (i < order.size() && order[i].key < endedPairs[j].key)) {
      begin(touches[order[i++].index]);
      continue;
    }
    const Pair& p = endedPairs[j++];
    if (!p.trigger) continue;
    Event e;
    e.kind = EventKind::TriggerExit;
    e.a = p.a->owner;
    e.b = p.b->owner;
    events.push_back(e);
  }
}

Vec3 PhysicsWorld::Impl::VelocityOf(const ColliderState& c) const {
  const BodyState* b = c.body;
  if (!b) return Vec3(0.0f);
  if (b->inWorld && !b->swept()) return FromBt(b->rb->getLinearVelocity());
  return b->velocity;
}

namespace {

// Calls f on every component of the receiver's object, and of its body's object when that is
// another one, while the receiver stays enabled and shown.
template <class F>
void DeliverTo(Collider& receiver, F&& f) {
  GameObject* targets[2] = {&receiver.gameObject(), nullptr};
  if (Rigidbody* body = receiver.attachedRigidbody(); body && &body->gameObject() != targets[0])
    targets[1] = &body->gameObject();
  for (GameObject* g : targets) {
    if (!g) continue;
    for (size_t i = 0; i < g->componentCount(); ++i) {
      const ColliderState* s = receiver.StateIfAny();
      if (!s->listed || s->hidden || g->IsPendingDestroy() || !g->activeInHierarchy()) return;
      Component* c = g->component(i);
      if (!c->IsPendingDestroy()) f(*c);
    }
  }
}

void DeliverCollision(Collider& receiver, Collider& other, const Event& e, bool sideA) {
  Collision col;
  col.collider = &other;
  col.gameObject = &other.gameObject();
  col.rigidbody = other.attachedRigidbody();
  col.relativeVelocity = sideA ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
  col.contact.point = e.point;
  col.contact.normal = sideA ? e.normalOnA : -e.normalOnA;
  col.contact.separation = e.separation;
  col.contact.thisCollider = &receiver;
  col.contact.otherCollider = &other;
  DeliverTo(receiver, [&](Component& c) { c.OnCollisionEnter(col); });
}

}  // namespace

void PhysicsWorld::Impl::Deliver() {
  for (size_t i = 0; i < events.size(); ++i) {
    const Event e = events[i];
    switch (e.kind) {
      case EventKind::CollisionEnter:
        DeliverCollision(*e.a, *e.b, e, true);
        DeliverCollision(*e.b, *e.a, e, false);
        break;
      case EventKind::TriggerEnter:
        DeliverTo(*e.a, [&](Component& c) { c.OnTriggerEnter(*e.b); });
        DeliverTo(*e.b, [&](Component& c) { c.OnTriggerEnter(*e.a); });
        break;
      case EventKind::TriggerExit:
        DeliverTo(*e.a, [&](Component& c) { c.OnTriggerExit(*e.b); });
        DeliverTo(*e.b, [&](Component& c) { c.OnTriggerExit(*e.a); });
        break;
    }
  }
  events.clear();
}

}  // namespace horde
