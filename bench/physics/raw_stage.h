/*
 * Steps a Bullet world in which nothing moves by force: the stage writes the pose of each enemy
 * part and shot, and Bullet handles the boxes, joints and contacts around them. The constructor
 * builds everything at time 0. After that a frame is Animate, which computes new part poses and
 * restarts spent shots, then Step, which applies those poses, sweeps the shots and advances the
 * world. Part k of enemy e sits at e * layout.size() + k in both parts and poses, and shots, dirs
 * and velocities share one index, so these vectors must stay in step.
 */
#pragma once
// The walking stage built on the simulation library alone: the same shapes, filters, joints,
// kinematic poses and projectile sweeps as the engine-layer run, with none of the engine's
// bookkeeping (no hierarchy walks, no pair memory, no events).
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/physics.h"
#include "stage.h"

namespace horde::bench {

// Keeps the nearest hit of a sweep while passing over the swept body itself and anything flagged
// as giving no contact response, such as the large box on layer 6.
struct RawSweep : btCollisionWorld::ClosestConvexResultCallback {
  RawSweep(const btCollisionObject* self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), me(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == me || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    // The base class then compares group and mask in both directions, so each side must accept the
    // other.
    return ClosestConvexResultCallback::needsCollision(proxy);
  }
  const btCollisionObject* me;
};

struct RawStage {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // The world keeps pointers to the four members above, so they must be declared first: they are
  // then built before it and destroyed after it.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Owns the shapes of parts and statics, which hold only raw pointers to them. The shots share
  // shotShape instead.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> parts;
  std::vector<btTransform> poses;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  std::vector<std::unique_ptr<btRigidBody>> shots;
  // A zero velocity marks a shot that has hit something. The entry in dirs is drawn once and
  // reused by each relaunch.
  std::vector<btVector3> velocities, dirs;
  btSphereShape shotShape{kShotRadius};
  Lcg rng;
  float t = 0;

  static btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }

  RawStage() {
    // Bullet then refreshes bounds for active objects only, which is why moving bodies below
    // disable deactivation and statics are put to sleep.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    // The layer table is static state outside this object, and each body's mask is read from it
    // when the body is added, so it must be set up before the first AddStatic.
    Physics::ResetLayerCollisions();
    constexpr int ignored[][2] = {{10, 10}, {15, 15}, {15, 9}, {15, 10}, {15, 22}, {15, 23}};
    for (const auto& p : ignored) Physics::IgnoreLayerCollision(p[0], p[1]);
    // Bullet takes half extents: this box is 40 x 1 x 60 and, centred at y = -0.5, has its top at
    // y = 0.
    AddStatic(new btBoxShape(btVector3(20, 0.5f, 30)), {0, -0.5f, 10}, 0, 0);
    AddStatic(new btBoxShape(btVector3(10, 5, 15)), {0, 4, 12}, 6, btCollisionObject::CF_NO_CONTACT_RESPONSE);
    const auto& layout = Parts();
    // Bodies and joint frames below are derived from these time 0 poses.
    Pose(0.0f);
    for (int e = 0; e < kEnemies; ++e)
      for (size_t k = 0; k < layout.size(); ++k) {
        const PartDef& p = layout[k];
        btCollisionShape* shape = nullptr;
        if (p.shape == PartShape::Box) {
          auto* box = new btBoxShape(Bt(p.size * 0.5f));
          box->setMargin(0.004f);
          shape = box;
        } else if (p.shape == PartShape::Sphere) {
          shape = new btSphereShape(p.size.x);
        } else {
          // Bullet wants the length between the cap centres, not the full height: an arm of height
          // 0.32 and radius 0.06 gives 0.20.
          shape = new btCapsuleShape(p.size.x, p.size.y - 2 * p.size.x);
        }
        shapes.emplace_back(shape);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        auto body = std::make_unique<btRigidBody>(info);
        // Zero mass makes Bullet flag the body as static, so that flag is swapped for the
        // kinematic one.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
        const btTransform& pose = poses[static_cast<size_t>(e) * layout.size() + k];
        body->setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the change since this transform; left at
        // the origin, the first step would see a huge jump.
        body->setInterpolationWorldTransform(pose);
        const int layer = EnemyLayer(e);
        world.addRigidBody(body.get(), static_cast<int>(1u << layer),
                           static_cast<int>(Physics::LayerCollisionMask(layer)));
        parts.push_back(std::move(body));
        if (p.parent >= 0) {
          btRigidBody& a = *parts.back();
          // Works because the table lists parents before their children, so the parent's body
          // already exists.
          btRigidBody& b = *parts[static_cast<size_t>(e) * layout.size() + static_cast<size_t>(p.parent)];
          // The joint belongs at the part's own origin, while the body is centred on its collider.
          // For LeftArm, centred at y = -0.15, the pivot lies 0.15 above the body's centre.
          const btTransform frameA = btTransform(btQuaternion::getIdentity(), -Bt(p.center));
          const btTransform frameB = b.getWorldTransform().inverse() * a.getWorldTransform() * frameA;
          auto* c = new btGeneric6DofSpring2Constraint(a, b, frameA, frameB);
          // Equal lower and upper limits lock the three linear axes, pinning the part to its
          // pivot.
          c->setLinearLowerLimit(btVector3(0, 0, 0));
          c->setLinearUpperLimit(btVector3(0, 0, 0));
          world.addConstraint(c, true);
          joints.emplace_back(c);
        }
      }
    for (int i = 0; i < kShots; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &shotShape);
      auto body = std::make_unique<btRigidBody>(info);
      body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
      body->forceActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get(), 1 << 15, static_cast<int>(Physics::LayerCollisionMask(15)));
      shots.push_back(std::move(body));
      // Each shot takes three draws, two for aim and one for its starting distance; changing their
      // order or number alters the aim of later shots.
      dirs.push_back(Bt(ShotDirection(rng)));
      velocities.emplace_back(0, 0, 0);
      Launch(i, 20.0f * rng.Next());
    }
  }

  // Joints leave the world before the bodies they refer to, and all of this happens before the
  // members that own them are destroyed.
  ~RawStage() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : parts) world.removeRigidBody(b.get());
    for (auto& b : shots) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    Physics::ResetLayerCollisions();
  }

  // Takes ownership of the shape.
  void AddStatic(btCollisionShape* shape, const Vec3& at, int layer, int flags) {
    shapes.emplace_back(shape);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | flags);
    o->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(o.get(), static_cast<int>(1u << layer),
                             static_cast<int>(Physics::LayerCollisionMask(layer)));
    statics.push_back(std::move(o));
  }

  void Launch(int i, float along) {
    const size_t k = static_cast<size_t>(i);
    shots[k]->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(kMuzzle) + dirs[k] * along));
    shots[k]->setInterpolationWorldTransform(shots[k]->getWorldTransform());
    velocities[k] = dirs[k] * kShotSpeed;
  }

  // World poses of every part's shape for time t, composed down each enemy's hierarchy.
  void Pose(float time) {
    const auto& layout = Parts();
    poses.resize(static_cast<size_t>(kEnemies) * layout.size());
    std::vector<btTransform> frames(layout.size());
    for (int e = 0; e < kEnemies; ++e) {
      const btTransform root(btQuaternion::getIdentity(), Bt(EnemyAt(e, time)));
      for (size_t k = 0; k < layout.size(); ++k) {
        const PartDef& p = layout[k];
        const btTransform& parent = p.parent < 0 ? root : frames[static_cast<size_t>(p.parent)];
        const btQuaternion swing(btVector3(1, 0, 0), SwingAt(p, e, time) * math::kDeg2Rad);
        frames[k] = parent * btTransform(swing, Bt(p.local));
        // Children attach to the frame without the collider offset, so the offset goes into the
        // stored pose only.
        poses[static_cast<size_t>(e) * layout.size() + k] =
            frames[k] * btTransform(btQuaternion::getIdentity(), Bt(p.center));
      }
    }
  }

  void Animate() {
    t += kDt;
    Pose(t);
    for (int i = 0; i < kShots; ++i) {
      const btVector3 p = shots[static_cast<size_t>(i)]->getWorldTransform().getOrigin();
      // Restarts shots that Step stopped at a hit, or that have left the stage.
      if (velocities[static_cast<size_t>(i)].length() < 1.0f || p.z() > 26.0f || p.y() < -1.0f)
        Launch(i, 2.0f * rng.Next());
    }
  }

  void Step() {
    for (size_t i = 0; i < parts.size(); ++i) parts[i]->setWorldTransform(poses[i]);
    for (size_t i = 0; i < shots.size(); ++i) {
      btRigidBody& s = *shots[i];
      const btTransform from = s.getWorldTransform();
      btTransform to = from;
      // A shot covers 400 / 60, about 6.7 units, per step, far more than a limb's thickness, so
      // its path is swept rather than tested at its end.
      to.setOrigin(from.getOrigin() + velocities[i] * kDt);
      RawSweep cb(&s, from.getOrigin(), to.getOrigin());
      cb.m_collisionFilterGroup = 1 << 15;
      cb.m_collisionFilterMask = static_cast<int>(Physics::LayerCollisionMask(15));
      world.convexSweepTest(&shotShape, from, to, cb, 0);
      if (cb.hasHit()) {
        // Stops the shot at the contact: a fraction of 0.25 moves it about 1.7 of the 6.7 units.
        to.setOrigin(from.getOrigin() + velocities[i] * kDt * cb.m_closestHitFraction);
        velocities[i] = btVector3(0, 0, 0);
      }
      s.setWorldTransform(to);
    }
    // With zero substeps allowed, Bullet advances once by exactly kDt instead of accumulating
    // time.
    world.stepSimulation(kDt, 0);
  }
};

}  // namespace horde::bench
