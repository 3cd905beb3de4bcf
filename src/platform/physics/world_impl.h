#pragma once
// Private to the physics module: the simulation library's objects behind PhysicsWorld and the
// state each physics component keeps. Never include this from a public header.
//
// How components map onto simulation objects:
// - A Rigidbody is one btRigidBody. Its solid (non-trigger) colliders are its shape: the one
//   collider's own shape when it has one (the body's frame is then the shape's centre), or a
//   compound of all of them in the body object's frame.
// - Every other collider is a standalone btCollisionObject: static colliders, triggers (also
//   those that move with a body, which follow their object each step) and character controllers.
// Each simulation object's user pointer is an ObjectTag; shapes inside a compound are found by
// child index, so every contact and query hit resolves to one Collider.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/pair_index.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"

namespace horde {
class GameObject;
class Rigidbody;
class CharacterJoint;
}  // namespace horde

namespace horde::physics_detail {

struct BodyState;
struct ColliderState;
struct JointState;

inline btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& r) {
  return btTransform(ToBt(r), ToBt(p));
}
inline btTransform ToBt(const Pose& p) {
  return ToBt(p.position, p.rotation);
}

// Shape offsets mostly only shift the shape (a turned one is a capsule lying along x or z), and
// bodies are placed and read back through them every step: with an unturned offset the matrix
// product is skipped. The result is the one the full product gives.
inline bool Unturned(const btMatrix3x3& m) {
  return m[0].x() == 1 && m[0].y() == 0 && m[0].z() == 0 && m[1].x() == 0 && m[1].y() == 1 && m[1].z() == 0 &&
         m[2].x() == 0 && m[2].y() == 0 && m[2].z() == 1;
}
// a * b; `unturned`: Unturned(b.getBasis()), when the caller keeps it
inline btTransform Compose(const btTransform& a, const btTransform& b, bool unturned) {
  if (unturned) return btTransform(a.getBasis(), a(b.getOrigin()));
  return a * b;
}
inline btTransform Compose(const btTransform& a, const btTransform& b) {
  return Compose(a, b, Unturned(b.getBasis()));
}
// a * b.inverse()
inline btTransform ComposeInverse(const btTransform& a, const btTransform& b, bool unturned) {
  if (unturned) return btTransform(a.getBasis(), a(-b.getOrigin()));
  return a * b.inverse();
}
inline btTransform ComposeInverse(const btTransform& a, const btTransform& b) {
  return ComposeInverse(a, b, Unturned(b.getBasis()));
}

// Bit-for-bit equality, for the checks run on every body every step: cheaper than comparing
// float by float, and as good for "did this change": a value copied unchanged keeps its bits,
// while -0 against 0 only costs a needless update.
template <class T>
inline bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Contacts closer than this count as touching (the library keeps points a little apart too).
constexpr float kContactSlop = 0.01f;

// ---- shapes (shapes.cpp) ----
btConvexInternalShape* NewShape(const ColliderDims& dims);
// Rebuilds the shape in place with new dimensions (same kind), keeping its address and user
// pointer, so compounds and cached pair algorithms that hold it stay valid.
void Reshape(btConvexInternalShape* shape, const ColliderDims& dims);
void DeleteShape(btConvexInternalShape* shape, ColliderShape kind);
// From the collider object's frame to the shape's frame: the centre and the capsule's axis.
btTransform ShapeOffset(const ColliderDims& dims);
ColliderDims ControllerDims(const Vec3& center, float radius, float height, const Vec3& lossyScale);

// What a simulation object stands for, and what the broadphase pair filter needs to know.
struct ObjectTag {
  BodyState* body = nullptr;          // a rigid body's own object
  ColliderState* collider = nullptr;  // a standalone collider
  bool trigger = false;
  bool hasRigidbody = false;            // a rigid body, or a trigger moving with one: counts for contacts
  bool moving = false;                  // has a rigid body or is a character controller: counts for triggers
  bool solid = true;                    // false for a body without solid colliders
  bool kinematic = false;               // a body the simulation does not move
  uint32_t ragdoll = 0;                 // bodies linked by joints share it
  const BodyState* sameBody = nullptr;  // colliders of one body never touch each other
  bool dynamic = false;                 // a body the simulation moves
  // Who hears what this object touches: a bit per layer of its colliders, the layers whose
  // contacts some component on its colliders' objects (or their body's) cares about, and whether
  // any of them has trigger hooks. A pair that no one hears and the simulation does not push
  // apart is dropped before it is ever tested.
  unsigned layers = 0;
  unsigned hears = 0;
  bool hearsTriggers = false;
};

enum class Placement { None, Solid, Standalone };

// Which of the volume kinds a collider is, found once when it registers; Other (the character
// controller) always works its volume out again.
enum class ColliderKind : uint8_t { Other, Box, Sphere, Capsule };

// What a collider's volume is made from: its shape fields and its object's scale. While these stay
// as they were, so does the volume, and a sync need not work it out again.
struct DimsInputs {
  Vec3 scale{0, 0, 0};
  Vec3 center{0, 0, 0};
  Vec3 size{0, 0, 0};  // box
  float radius = 0;    // sphere, capsule
  float height = 0;    // capsule
  int direction = 0;   // capsule
};

struct ColliderState {
  explicit ColliderState(Collider& c) : owner(&c) {}
  ~ColliderState();
  ColliderState(const ColliderState&) = delete;
  ColliderState& operator=(const ColliderState&) = delete;

  Collider* owner;
  const GameObject* holder = nullptr;     // owner's object, once registered (a component never moves)
  PhysicsWorld::Impl* world = nullptr;    // set while registered (enabled in a live scene)
  PhysicsWorld::Impl* idWorld = nullptr;  // the world that gave `id`
  uint32_t id = 0;                        // registration order in idWorld: fixes the order of events
  // Raised each time it leaves its world: remembered pairs made before are no longer its own and
  // are dropped when next met, so leaving never has to look through every remembered pair.
  uint32_t epoch = 0;
  bool listed = false;
  // Disabled but still registered (a pooled object put away): out of the simulation, its id and
  // its place as a solid part of a hidden body kept for when it shows again.
  bool hidden = false;
  bool dirty = false;    // placement resolved again at the next flush (in the world's dirtyColliders)
  bool changed = false;  // in the world's changedColliders: isTrigger set since the last check
  size_t listIndex = 0;

  btConvexInternalShape* shape = nullptr;
  ColliderDims dims;      // applied
  int layer = 0;          // applied
  unsigned layerRow = 0;  // the layer matrix's row for `layer`, kept with it and with the matrix
  bool trigger = false;
  bool controller = false;
  unsigned hears = 0;          // as ObjectTag::hears, for this collider alone
  bool hearsTriggers = false;  // as ObjectTag::hearsTriggers

  Placement placed = Placement::None;
  BodyState* body = nullptr;            // the body it moves with
  int child = -1;                       // index in the body's compound, when solid
  btCollisionObject* object = nullptr;  // standalone
  bool inWorld = false;
  bool needsAdd = false;       // in the world's pendingAdds
  size_t standaloneIndex = 0;  // in the world's standalones, while placed standalone
  ObjectTag tag;
  Pose pose;  // standalone: last pose applied

  ColliderKind kind = ColliderKind::Other;
  // The inputs `dims` was worked out from by the last sync; anything else that sets `dims`
  // clears inputsKnown.
  DimsInputs inputs;
  bool inputsKnown = false;
  // A compound child on an object right under its body's: the local pose and the body's scale
  // its place in the compound was last made from (childKnown: since the body was last built).
  Vec3 childPosition{0, 0, 0};
  Quat childRotation{1, 0, 0, 0};
  Vec3 childScale{0, 0, 0};
  bool childKnown = false;
};

ColliderKind KindOf(const Collider& c);

struct BodyState {
  explicit BodyState(Rigidbody& b) : owner(&b) {}
  ~BodyState();
  BodyState(const BodyState&) = delete;
  BodyState& operator=(const BodyState&) = delete;

  Rigidbody* owner;
  PhysicsWorld::Impl* world = nullptr;
  uint32_t id = 0;
  bool listed = false;
  size_t listIndex = 0;

  btRigidBody* rb = nullptr;
  btCompoundShape* compound = nullptr;
  btSphereShape* sweepSphere = nullptr;             // sweeps of a compound continuous body
  std::vector<ColliderState*> solids;               // compound children, in order
  std::vector<ColliderState*> followers;            // triggers moving with the body
  std::vector<JointState*> joints;                  // joints whose constraint holds this body
  btTransform offset = btTransform::getIdentity();  // object frame -> simulation body frame
  bool offsetUnturned = true;                       // Unturned(offset.getBasis()), kept with it
  bool single = false;
  bool inWorld = false;
  bool hidden = false;   // disabled but still registered, as a hidden collider
  bool rebuild = false;  // in the world's rebuildBodies
  bool changed = false;  // in the world's changedBodies: a setting set since the last check

  // Applied field values.
  float mass = 0, drag = 0, angularDrag = 0;
  bool kinematic = false, gravity = false, continuous = false;
  int layer = 0;
  unsigned group = 0, mask = 0;

  Pose pose;                 // the object's pose as the simulation last saw or wrote it
  Quat basisOf{0, 0, 0, 0};  // the rotation `basis` was made from (none at first)
  btMatrix3x3 basis;
  Vec3 velocity{0, 0, 0};  // continuous bodies; others: the value to apply when added
  Vec3 angular{0, 0, 0};
  Vec3 pendingAccel{0, 0, 0};  // continuous bodies: forces of this step
  int depth = 0;
  uint32_t ragdoll = 0;  // the lowest id among the bodies joined to it, directly or not
  // A joint has named it (its own or its connected body) at some grouping: showing or hiding it
  // may change the ragdolls. Other bodies (projectiles, props) come and go without regrouping.
  bool jointed = false;
  ObjectTag tag;

  // A fast lone sphere (a projectile in flight) is kept out of the library's broadphase: the
  // engine sweeps it and tests its triggers itself, and queries look at it directly.
  bool flying = false;
  size_t flyingIndex = 0;
  int flyingLayer = 0;   // its collider's layer when it took off
  size_t syncIndex = 0;  // its record in the pose sync

  bool swept() const { return continuous && !kinematic; }
  bool dynamic() const { return !continuous && !kinematic; }
};

// A body's entry in the pose sync. The records sit in one array, parents first, so the sync
// reads what it needs for each body in order, and a body under another body (ragdoll bones are
// bodies under bodies) composes its pose from its parent's record instead of walking the whole
// parent chain again.
struct SyncRecord {
  BodyState* body = nullptr;
  const GameObject* object = nullptr;
  const GameObject* parent = nullptr;  // the object's parent when the records were made
  size_t parentRecord = 0;             // with hasParentRecord: the record of the body on `parent`
  bool hasParentRecord = false;
  // The body's only solid collider when it sits on the body's own object (a bone, a projectile):
  // such a body's shape offset changes only with the collider's volume.
  ColliderState* lone = nullptr;
  unsigned stamp = 0;  // the sync that computed `seen`
  Pose seen;           // the object's world pose in that sync
};

struct JointState {
  explicit JointState(CharacterJoint& j) : owner(&j) {}
  ~JointState();
  JointState(const JointState&) = delete;
  JointState& operator=(const JointState&) = delete;
  void DropConstraint();

  CharacterJoint* owner;
  PhysicsWorld::Impl* world = nullptr;
  bool listed = false;
  bool dirty = false;
  size_t listIndex = 0;
  btGeneric6DofSpring2Constraint* constraint = nullptr;
  BodyState* a = nullptr;  // the joint's own body
  BodyState* b = nullptr;  // the connected body, null for a world anchor
  bool inWorld = false;    // (dirty: in the world's dirtyJoints)
  bool anchored = false;   // frameInB recorded at the first connection
  Pose frameInB;           // the joint frame in B's object frame (or in the world)
  bool reportedNoBody = false;
};

// A pair of touching colliders in one step; `a` has the lower id.
struct Touch {
  uint64_t key = 0;
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  btVector3 point;
  btVector3 normalOnA;  // from b toward a
  float separation = 0;
  int priority = 0;  // sweep hits win over the step's own contact points
  bool trigger = false;
};

// What the engine's callbacks inside the library's step found touching, written down as they
// find it: a trigger holding a collider (the normal and separation every such touch gets are
// implied) or a sweep's hit. Made into touches after the step, with the contact points.
struct Found {
  ColliderState* c0 = nullptr;
  ColliderState* c1 = nullptr;
  btVector3 point;
};
struct FoundHit {
  ColliderState* c0 = nullptr;
  ColliderState* c1 = nullptr;
  btVector3 point;
  btVector3 normalOn0;
};

struct TouchOrder {
  uint64_t key;
  uint32_t index;  // into the step's touches
};

struct Pair {
  uint64_t key = 0;
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  bool trigger = false;
  uint32_t seen = 0;                // the last step with a touch of this pair
  uint32_t epochA = 0, epochB = 0;  // the colliders' epochs when the pair began
};

enum class EventKind { CollisionEnter, TriggerEnter, TriggerExit };

struct Event {
  EventKind kind = EventKind::CollisionEnter;
  Collider* a = nullptr;
  Collider* b = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normalOnA{0, 1, 0};
  float separation = 0;
  Vec3 velocityA{0, 0, 0};
  Vec3 velocityB{0, 0, 0};
};

// The dynamics world with one hook: the engine's sweeps run inside the library's collision
// detection, after it has brought the moved bodies' bounds up to date (once per step) and before
// it looks for pairs, so a fast body that stops this step pairs with what it stopped against.
class SteppedWorld : public btDiscreteDynamicsWorld {
 public:
  SteppedWorld(PhysicsWorld::Impl& owner, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
               btCollisionConfiguration* c)
      : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}
  void performDiscreteCollisionDetection() override;
  void saveKinematicState(btScalar timeStep) override;

 private:
  PhysicsWorld::Impl& owner_;
};

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(PhysicsWorld::Impl& w) : world_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  PhysicsWorld::Impl& world_;
};

// Layer matrix storage shared by every world (physics.cpp).
unsigned LayerRow(int layer);
bool LayersCollide(int a, int b);
unsigned LayerMatrixVersion();
// LayersCollide for two placed colliders, from the row each keeps: asked for every candidate
// pair of every step.
inline bool LayersCollide(const ColliderState& a, const ColliderState& b) {
  return static_cast<unsigned>(b.layer) < 32u && (a.layerRow >> b.layer & 1u);
}

inline uint64_t PairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

}  // namespace horde::physics_detail

namespace horde {

struct PhysicsWorld::Impl {
  explicit Impl(Scene& s);
  ~Impl();

  Scene& scene;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::SteppedWorld world{*this, &dispatcher, &broadphase, &solver, &config};
  physics_detail::PairFilter filter{*this};

  std::vector<physics_detail::ColliderState*> colliders;  // registered
  std::vector<physics_detail::BodyState*> bodies;
  std::vector<physics_detail::JointState*> joints;
  std::vector<physics_detail::ColliderState*> known;   // by id - 1; null once gone
  std::vector<physics_detail::BodyState*> writeOrder;  // moving bodies, parents first
  bool writeOrderDirty = true;
  std::vector<physics_detail::SyncRecord> syncRecords;  // every body, parents first
  bool syncOrderDirty = true;
  unsigned syncStamp = 0;
  // The last object without a body whose world pose a sync worked out, in sync bodilessStamp.
  const GameObject* bodilessParent = nullptr;
  unsigned bodilessStamp = 0;
  physics_detail::Pose bodilessPose;
  std::vector<physics_detail::BodyState*> flying;
  int flyingPerLayer[32] = {};
  unsigned flyingLayers = 0;                                // layers with a flying body
  std::vector<physics_detail::ColliderState*> triggers;     // standalone triggers in the simulation
  std::vector<physics_detail::ColliderState*> standalones;  // placed standalone, in no order
  // What waits for the next flush, each item once (its flag says it is listed).
  std::vector<physics_detail::ColliderState*> dirtyColliders;
  std::vector<physics_detail::ColliderState*> pendingAdds;  // standalone, to enter the simulation
  std::vector<physics_detail::BodyState*> rebuildBodies;
  std::vector<physics_detail::JointState*> dirtyJoints;
  size_t hiddenBodies = 0, hiddenColliders = 0;
  bool triggersDirty = true;
  bool inStep = false;
  bool ticked = false;  // the library's step ran (a step of zero length does not)
  float stepDt = 1.0f / 60.0f;
  bool structureDirty = false;
  PhysicsWorld::StructureWork work;
  bool ragdollsDirty = false;
  uint32_t nextBodyId = 1;
  unsigned matrixVersion = ~0u;
  Vec3 gravity{0, 0, 0};
  long long syncedFrame = -1;
  // Registered bodies and colliders whose settings were set since the last field check, each once.
  std::vector<physics_detail::BodyState*> changedBodies;
  std::vector<physics_detail::ColliderState*> changedColliders;
  unsigned layerChanges = 0;     // GameObject::layerChanges() at the last field check
  unsigned listenerChanges = 0;  // GameObject::listenerChanges() at the last field check

  std::vector<uint64_t> ignored;  // sorted pair keys
  std::vector<physics_detail::Touch> touches;
  std::vector<physics_detail::Found> foundInside;   // in the order found
  std::vector<physics_detail::FoundHit> sweepHits;  // in the order found
  std::vector<physics_detail::TouchOrder> order, orderScratch;
  std::vector<physics_detail::Pair> pairs;       // touching after the last step, in no order
  std::vector<physics_detail::Pair> endedPairs;  // a step's scratch
  physics_detail::PairIndex pairIndex;           // of `pairs`
  bool pairIndexDirty = true;
  uint32_t diffStamp = 0;
  std::vector<physics_detail::Event> events;
  std::vector<Collider*> scratchColliders;
  std::vector<physics_detail::ColliderState*> scratchStates;
  std::vector<physics_detail::BodyState*> scratchBodies;
  std::vector<size_t> depthStarts;  // counting sort of bodies by depth (no temporary buffer)
  std::vector<size_t> scratchParents;

  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;

  // ---- registration (world_structure.cpp) ----
  void AddCollider(physics_detail::ColliderState& c);
  void RemoveCollider(physics_detail::ColliderState& c);
  void AddBody(physics_detail::BodyState& b);
  void RemoveBody(physics_detail::BodyState& b);
  void AddJoint(physics_detail::JointState& j);
  void RemoveJoint(physics_detail::JointState& j);
  // Disabling keeps the registration (see BodyState::hidden); enabling again shows it.
  void HideCollider(physics_detail::ColliderState& c);
  void HideBody(physics_detail::BodyState& b);
  void ShowBody(physics_detail::BodyState& b);
  void ClaimColliders(physics_detail::BodyState& b);
  void MarkDirty(physics_detail::ColliderState& c) {
    if (!c.dirty) dirtyColliders.push_back(&c);
    c.dirty = true;
    structureDirty = true;
  }
  void MarkAdd(physics_detail::ColliderState& c) {
    if (!c.needsAdd) pendingAdds.push_back(&c);
    c.needsAdd = true;
    structureDirty = true;
  }
  void MarkRebuild(physics_detail::BodyState& b) {
    if (!b.rebuild) rebuildBodies.push_back(&b);
    b.rebuild = true;
    structureDirty = true;
  }
  void MarkJoint(physics_detail::JointState& j) {
    if (!j.dirty) dirtyJoints.push_back(&j);
    j.dirty = true;
    structureDirty = true;
  }

  // ---- bookkeeping (world_structure.cpp) ----
  uint32_t IdOf(physics_detail::ColliderState& c);
  void Flush();
  // Marks what settings changed since the last step for a rebuild or a new placement: the bodies
  // and colliders whose setters were called, and every one when some object's layer changed.
  void CheckFieldChanges();
  void CheckAllFields();
  void CheckFields(physics_detail::BodyState& b);
  void CheckFields(physics_detail::ColliderState& c);
  // Called by the setters of registered bodies and colliders.
  void SettingsChanged(physics_detail::BodyState& b);
  void SettingsChanged(physics_detail::ColliderState& c);
  void Resolve(physics_detail::ColliderState& c);
  void Unplace(physics_detail::ColliderState& c);
  void RebuildBody(physics_detail::BodyState& b);
  void DetachBody(physics_detail::BodyState& b);
  void AttachBody(physics_detail::BodyState& b);
  void AddStandalone(physics_detail::ColliderState& c);
  void RemoveStandalone(physics_detail::ColliderState& c);
  void DropStandalone(physics_detail::ColliderState& c);  // off the standalones list
  void UpdateStandaloneTag(physics_detail::ColliderState& c);
  void TryConnect(physics_detail::JointState& j);
  physics_detail::BodyState* FindBody(GameObject& from) const;
  void GroupRagdolls();
  bool MayBeJointed(const physics_detail::BodyState& b) const;
  // Whether a remembered pair still stands for the two registrations that began it (neither
  // collider has left its world or been destroyed since).
  bool Current(const physics_detail::Pair& p) const;
  // Takes pair `at` off the list and the index.
  void DropPair(size_t at);
  void ForgetPair(uint64_t key);
  bool IsIgnored(uint32_t a, uint32_t b) const;

  // ---- poses (world_sync.cpp) ----
  // `bounds`: update the bounding boxes of moved bodies too (queries); a step leaves that to the
  // library, which updates every awake body's box once at the start of its collision detection.
  void SyncPoses(bool bounds);
  // Field checks, flush, sync and the flush of what the sync found, as a step or the first query
  // of a frame needs them.
  void CheckAndSyncPoses(bool bounds);
  void SyncBody(physics_detail::BodyState& b, const physics_detail::Pose& p, bool bounds);
  void SyncLone(physics_detail::SyncRecord& r, bool bounds);
  void Place(physics_detail::BodyState& b, const physics_detail::Pose& p, bool offsetChanged, bool shapeChanged,
             bool bounds);
  const physics_detail::Pose& PoseOf(physics_detail::SyncRecord& r);
  void BuildSyncOrder();
  void UpdateBounds(physics_detail::BodyState& b, bool always);
  void SyncStandalone(physics_detail::ColliderState& c);
  btTransform StandaloneTransform(const physics_detail::ColliderState& c, const physics_detail::Pose& p) const;
  void WriteBack();
  // Flushes, then syncs once per frame (or when asked) before a query.
  void PrepareQuery();

  // ---- trigger pairs (trigger_overlap.cpp) ----
  void InstallNearCallback();
  void SetStepping(bool on);
  bool TriggerShortcut(btBroadphasePair& pair);

  // ---- the step (world_step.cpp) ----
  void Step(float dt);
  // The library's share of a step: bounds, the engine's sweeps, pairs, contacts and the solver.
  void Simulate(float dt);
  void BeforePairs();
  // The velocities of the bodies the simulation does not move, from their move since last step.
  void SaveKinematicState(float dt);
  void Sweep(float dt);
  // After Simulate: this step's touches from what its callbacks found and from its contact
  // manifolds.
  void CollectTouches();
  void Gather();
  // Marks the pair touching this step when it touched before; otherwise records a touch of a
  // pair that may begin.
  void AddTouch(physics_detail::ColliderState* c0, physics_detail::ColliderState* c1, const btVector3& point,
                const btVector3& normalOn0, float separation, int priority);
  void AddNewTouch(uint64_t key, physics_detail::ColliderState* c0, physics_detail::ColliderState* c1,
                   const btVector3& point, const btVector3& normalOn0, float separation, int priority);
  bool Eligible(const physics_detail::ColliderState& a, const physics_detail::ColliderState& b) const;
  void Diff();
  void Deliver();
  physics_detail::ColliderState* Leaf(const btCollisionObject* object, int childIndex) const;
  // Calls f(collider, shape's world transform) for every collider of a simulation object.
  template <class F>
  void ForEachLeaf(const btCollisionObject* object, F&& f) const;
  Vec3 VelocityOf(const physics_detail::ColliderState& c) const;

  // ---- fast bodies in flight (world_flying.cpp) ----
  bool WantsToFly(const physics_detail::BodyState& b, float motion) const;
  void TakeOff(physics_detail::BodyState& b);
  void Land(physics_detail::BodyState& b);
  void Unlist(physics_detail::BodyState& b);
  void FlyingTriggers();
  // The nearest flying collider in `mask` hit by a sphere (radius 0: a ray) cast from o along
  // unit d closer than `best`; `skip` is left out. Updates best, hit and normal.
  bool CastFlying(unsigned mask, const physics_detail::BodyState* skip, const btVector3& o, const btVector3& d,
                  float radius, float& best, physics_detail::ColliderState*& hit, btVector3& normal) const;
  void OverlapFlying(unsigned mask, const btVector3& center, float radius,
                     std::vector<physics_detail::ColliderState*>& out) const;
};

// Asked for every touch of every step: inline.
inline bool PhysicsWorld::Impl::IsIgnored(uint32_t a, uint32_t b) const {
  return !ignored.empty() && std::binary_search(ignored.begin(), ignored.end(), physics_detail::PairKey(a, b));
}

inline bool PhysicsWorld::Impl::Current(const physics_detail::Pair& p) const {
  // By the ids in the key: a destroyed collider's record is gone, and `known` says so.
  const uint32_t a = static_cast<uint32_t>(p.key >> 32), b = static_cast<uint32_t>(p.key);
  const physics_detail::ColliderState* ca = a - 1 < known.size() ? known[a - 1] : nullptr;
  const physics_detail::ColliderState* cb = b - 1 < known.size() ? known[b - 1] : nullptr;
  return ca == p.a && cb == p.b && ca && cb && ca->epoch == p.epochA && cb->epoch == p.epochB;
}

template <class F>
void PhysicsWorld::Impl::ForEachLeaf(const btCollisionObject* object, F&& f) const {
  const auto* t = static_cast<const physics_detail::ObjectTag*>(object->getUserPointer());
  if (!t) return;
  if (t->collider) {
    f(*t->collider, object->getWorldTransform());
    return;
  }
  if (!t->body) return;
  const physics_detail::BodyState& b = *t->body;
  if (b.single) {
    if (!b.solids.empty()) f(*b.solids[0], object->getWorldTransform());
    return;
  }
  for (size_t i = 0; i < b.solids.size(); ++i)
    f(*b.solids[i], object->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i)));
}

namespace physics_detail {
// A ray (radius 0) or a sphere cast from o along unit d against one collider whose shape sits at
// `shapeWorld`; on a hit within maxT gives the distance and the world normal.
bool CastCollider(const ColliderState& c, const btTransform& shapeWorld, const btVector3& o, const btVector3& d,
                  float radius, float maxT, float& t, btVector3& normal);
// The same, for the nearest-hit searches: on a hit nearer than `best`, moves `best` to it, gives its
// normal and answers true.
inline bool CastNearer(const ColliderState& c, const btTransform& shapeWorld, const btVector3& o, const btVector3& d,
                       float radius, float& best, btVector3& normal) {
  float t = 0;
  btVector3 n;
  if (!CastCollider(c, shapeWorld, o, d, radius, best, t, n) || t >= best) return false;
  best = t;
  normal = n;
  return true;
}
}  // namespace physics_detail

}  // namespace horde
