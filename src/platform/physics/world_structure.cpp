// Registration and structure: which colliders make up which body, which objects are in the
// simulation, and which joints hold. Hooks only record what changed; Flush() applies it before the
// next step or query, so a frame that shows a whole ragdoll rebuilds each body once.
#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace horde {

using namespace physics_detail;

namespace {

template <class T>
void Erase(std::vector<T*>& v, T* item) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it != v.end()) v.erase(it);
}

// Takes a body or collider off its world's list of changed settings.
template <class T>
void Unchange(std::vector<T*>& v, T& item) {
  if (!item.changed) return;
  item.changed = false;
  auto it = std::find(v.begin(), v.end(), &item);
  *it = v.back();
  v.pop_back();
}

// A world's list of items waiting for the flush, with the item's flag saying it is listed.
template <class T>
void Enlist(std::vector<T*>& v, T& item, bool& flag) {
  if (flag) return;
  flag = true;
  v.push_back(&item);
}
template <class T>
void Delist(std::vector<T*>& v, T& item, bool& flag) {
  if (!flag) return;
  flag = false;
  auto it = std::find(v.begin(), v.end(), &item);
  if (it == v.end()) return;
  *it = v.back();
  v.pop_back();
}
// Keeps the items still waiting (their flag still set) after a flush went through the list.
template <class T, class Flag>
void KeepWaiting(std::vector<T*>& v, Flag flag) {
  v.erase(std::remove_if(v.begin(), v.end(), [&](T* item) { return !flag(*item); }), v.end());
}

template <class T>
void SwapRemove(std::vector<T*>& v, T& item) {
  const size_t i = item.listIndex;
  v[i] = v.back();
  v[i]->listIndex = i;
  v.pop_back();
}

// The pose of a solid collider's shape in its body's frame.
btTransform ChildLocal(const Pose& bodyPose, const GameObject& bodyObject, const ColliderState& s) {
  const GameObject& g = s.owner->gameObject();
  const Pose sp = &g == &bodyObject ? bodyPose : WorldPose(g);
  return ToBt(bodyPose).inverse() * ToBt(sp) * ShapeOffset(s.dims);
}

Quat JointBasis(const Vec3& axis, const Vec3& swing) {
  Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
  Vec3 y = swing - x * glm::dot(swing, x);
  if (glm::length(y) < 1e-6f) y = std::fabs(x.y) < 0.9f ? glm::cross(Vec3(0, 1, 0), x) : glm::cross(Vec3(1, 0, 0), x);
  y = glm::normalize(y);
  const Vec3 z = glm::cross(x, y);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// What the components that receive a collider's contacts and triggers (those on its object and
// on its body's object, as delivery finds them) hear.
void Hearing(const Collider& collider, const BodyState* body, unsigned& hears, bool& triggers) {
  hears = 0;
  triggers = false;
  const GameObject* objects[2] = {&collider.gameObject(), body ? &body->owner->gameObject() : nullptr};
  if (objects[1] == objects[0]) objects[1] = nullptr;
  for (const GameObject* g : objects) {
    if (!g) continue;
    for (size_t i = 0; i < g->componentCount(); ++i) {
      const Component& c = *g->component(i);
      if (c.HearsContacts()) hears |= c.ContactLayers();
      triggers = triggers || c.HearsTriggers();
    }
  }
}

btVector3 Radians(float x, float y, float z) {
  return {x * math::kDeg2Rad, y * math::kDeg2Rad, z * math::kDeg2Rad};
}

}  // namespace

// ---- state lifetimes ----

namespace physics_detail {

ColliderState::~ColliderState() {
  if (listed && world) world->RemoveCollider(*this);
  if (idWorld) {
    idWorld->known[id - 1] = nullptr;
    auto& ig = idWorld->ignored;
    ig.erase(
        std::remove_if(ig.begin(), ig.end(), [&](uint64_t k) { return uint32_t(k >> 32) == id || uint32_t(k) == id; }),
        ig.end());
  }
  delete object;
  if (shape) DeleteShape(shape, dims.shape);
}

BodyState::~BodyState() {
  if (listed && world) world->RemoveBody(*this);
  const std::vector<JointState*> held = joints;
  for (JointState* j : held) j->DropConstraint();
  delete rb;
  delete compound;
  delete sweepSphere;
}

void JointState::DropConstraint() {
  if (!constraint) return;
  if (inWorld && world) world->world.removeConstraint(constraint);
  inWorld = false;
  if (a) Erase(a->joints, this);
  if (b) Erase(b->joints, this);
  delete constraint;
  constraint = nullptr;
  a = b = nullptr;
}

JointState::~JointState() {
  if (listed && world) world->RemoveJoint(*this);
  DropConstraint();
}

}  // namespace physics_detail

// ---- registration ----

uint32_t PhysicsWorld::Impl::IdOf(ColliderState& c) {
  if (c.idWorld != this) {
    c.idWorld = this;
    known.push_back(&c);
    c.id = static_cast<uint32_t>(known.size());
  }
  return c.id;
}

void PhysicsWorld::Impl::AddCollider(ColliderState& c) {
  HORDE_ASSERT(!inStep, "no collider is added to the physics world while it steps");
  if (c.listed && c.world != this && c.world) c.world->RemoveCollider(c);
  if (c.listed) {
    // A pooled collider shown again: still registered, it only has its placement looked at.
    if (!c.hidden) return;
    c.hidden = false;
    --hiddenColliders;
    MarkDirty(c);
    return;
  }
  c.world = this;
  c.holder = &c.owner->gameObject();
  IdOf(c);
  c.listed = true;
  c.listIndex = colliders.size();
  colliders.push_back(&c);
  // Room for every registered collider to change at once: setters never allocate.
  if (changedColliders.capacity() < colliders.capacity()) changedColliders.reserve(colliders.capacity());
  c.controller = c.owner->isController();
  c.kind = KindOf(*c.owner);
  c.changed = false;  // set still if it outlived its last world; this one reads it whole
  MarkDirty(c);
}

void PhysicsWorld::Impl::HideCollider(ColliderState& c) {
  HORDE_ASSERT(!inStep, "no collider is hidden from the physics world while it steps");
  if (!c.listed || c.hidden) return;
  c.hidden = true;
  ++hiddenColliders;
  ++c.epoch;  // its remembered pairs are dropped as they are met
  // Out of the simulation at the flush; a solid part of a body hidden with it keeps its place.
  MarkDirty(c);
}

void PhysicsWorld::Impl::RemoveCollider(ColliderState& c) {
  HORDE_ASSERT(!inStep, "no collider is removed from the physics world while it steps");
  if (!c.listed) return;
  Unplace(c);
  ++c.epoch;  // its remembered pairs are dropped as they are met
  Unchange(changedColliders, c);
  SwapRemove(colliders, c);
  if (c.hidden) --hiddenColliders;
  c.hidden = false;
  c.listed = false;
  Delist(dirtyColliders, c, c.dirty);
  c.world = nullptr;
  structureDirty = true;
}

void PhysicsWorld::Impl::AddBody(BodyState& b) {
  HORDE_ASSERT(!inStep, "no body is added to the physics world while it steps");
  if (b.listed && b.world != this && b.world) b.world->RemoveBody(b);
  if (b.listed) {
    if (b.hidden) ShowBody(b);
    return;
  }
  b.world = this;
  if (!b.id) b.id = nextBodyId++;
  if (!b.rb) {
    // No tree of its own children: a body holds a few colliders (a limb and the one below it),
    // which the library tests one by one as fast, and animated limbs move their child every step,
    // which a tree would have to update each time.
    b.compound = new btCompoundShape(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound);
    b.rb = new btRigidBody(info);
    b.tag.body = &b;
    b.rb->setUserPointer(&b.tag);
  }
  b.listed = true;
  b.listIndex = bodies.size();
  bodies.push_back(&b);
  if (changedBodies.capacity() < bodies.capacity()) changedBodies.reserve(bodies.capacity());
  b.changed = false;  // set still if it outlived its last world; this one reads it whole
  MarkRebuild(b);
  writeOrderDirty = true;
  syncOrderDirty = true;
  if (MayBeJointed(b)) ragdollsDirty = true;
  ClaimColliders(b);
}

void PhysicsWorld::Impl::ClaimColliders(BodyState& b) {
  // Colliders at or below the body's object may belong to it now.
  scratchColliders.clear();
  b.owner->gameObject().GetComponentsInChildren<Collider>(scratchColliders, false);
  for (Collider* col : scratchColliders)
    if (ColliderState* s = col->StateIfAny(); s && s->listed && s->world == this) MarkDirty(*s);
}

// A pooled body (a projectile, an effect) is shown and hidden many times a second: hidden, it
// stays registered, keeps its place in the sync order, in the order of writing poses back and in
// its ragdoll, and only leaves the simulation. Showing it rebuilds only that body.
void PhysicsWorld::Impl::HideBody(BodyState& b) {
  HORDE_ASSERT(!inStep, "no body is hidden from the physics world while it steps");
  if (!b.listed || b.hidden) return;
  b.hidden = true;
  ++hiddenBodies;
  DetachBody(b);
  // Colliders still shown that moved with it find their place anew; its hidden ones stay put.
  for (ColliderState* s : b.solids)
    if (!s->hidden) MarkDirty(*s);
  for (ColliderState* f : b.followers)
    if (!f->hidden) MarkDirty(*f);
  structureDirty = true;
}

void PhysicsWorld::Impl::ShowBody(BodyState& b) {
  b.hidden = false;
  --hiddenBodies;
  MarkRebuild(b);
  // Its hidden solids leave it at the flush; colliders shown meanwhile may be its again.
  for (ColliderState* s : b.solids) MarkDirty(*s);
  ClaimColliders(b);
}

void PhysicsWorld::Impl::RemoveBody(BodyState& b) {
  HORDE_ASSERT(!inStep, "no body is removed from the physics world while it steps");
  if (!b.listed) return;
  DetachBody(b);
  for (ColliderState* s : b.solids) {
    s->placed = Placement::None;
    s->body = nullptr;
    s->child = -1;
    MarkDirty(*s);
  }
  b.solids.clear();
  for (ColliderState* f : b.followers) {
    if (f->inWorld) RemoveStandalone(*f);
    DropStandalone(*f);
    Delist(pendingAdds, *f, f->needsAdd);
    f->placed = Placement::None;
    f->body = nullptr;
    MarkDirty(*f);
  }
  b.followers.clear();
  Unchange(changedBodies, b);
  SwapRemove(bodies, b);
  if (b.hidden) --hiddenBodies;
  b.hidden = false;
  b.listed = false;
  Delist(rebuildBodies, b, b.rebuild);
  b.world = nullptr;
  structureDirty = true;
  writeOrderDirty = true;
  syncOrderDirty = true;
  if (MayBeJointed(b)) ragdollsDirty = true;
}

void PhysicsWorld::Impl::AddJoint(JointState& j) {
  HORDE_ASSERT(!inStep, "no joint is added to the physics world while it steps");
  if (j.listed) return;
  j.world = this;
  j.listed = true;
  j.listIndex = joints.size();
  joints.push_back(&j);
  MarkJoint(j);
  ragdollsDirty = true;
}

void PhysicsWorld::Impl::RemoveJoint(JointState& j) {
  HORDE_ASSERT(!inStep, "no joint is removed from the physics world while it steps");
  if (!j.listed) return;
  if (j.inWorld) {
    world.removeConstraint(j.constraint);
    // The ragdoll may fall apart in two: re-add its bodies so their parts may touch again.
    for (BodyState* b : {j.a, j.b})
      if (b && b->listed) MarkRebuild(*b);
    ragdollsDirty = true;
    structureDirty = true;
  }
  j.inWorld = false;
  SwapRemove(joints, j);
  j.listed = false;
  Delist(dirtyJoints, j, j.dirty);
  // Keep `world` for the constraint's own cleanup only while it is in the world; it is not now.
  j.world = nullptr;
}

// ---- flush ----

void PhysicsWorld::Impl::SettingsChanged(BodyState& b) {
  if (b.changed) return;
  b.changed = true;
  changedBodies.push_back(&b);
}

void PhysicsWorld::Impl::SettingsChanged(ColliderState& c) {
  if (c.changed) return;
  c.changed = true;
  changedColliders.push_back(&c);
}

// The settings are compared with the applied copies rather than taken as changed: a value set
// and set back before the step changes nothing, as if it had never been set.
inline void PhysicsWorld::Impl::CheckFields(BodyState& b) {
  const Rigidbody& r = *b.owner;
  // Bit for bit: the applied values are copies, and a NaN mass must not rebuild every step.
  if (!SameBits(r.mass(), b.mass) || r.isKinematic() != b.kinematic || r.useGravity() != b.gravity ||
      r.continuous() != b.continuous || !SameBits(r.drag(), b.drag) || !SameBits(r.angularDrag(), b.angularDrag) ||
      (b.solids.empty() && r.gameObject().layer() != b.layer)) {
    MarkRebuild(b);
  }
}

inline void PhysicsWorld::Impl::CheckFields(ColliderState& c) {
  const Collider& col = *c.owner;
  if ((col.isTrigger() && !c.controller) != c.trigger || col.gameObject().layer() != c.layer) MarkDirty(c);
}

void PhysicsWorld::Impl::CheckFieldChanges() {
  // Layers are set on objects, which do not know their bodies and colliders: when any layer has
  // changed, everything is compared.
  const unsigned listeners = GameObject::listenerChanges();
  if (listeners != listenerChanges) {
    // A component with contact or trigger hooks came or went somewhere: every collider works out
    // again who hears it (seldom: the game adds no such component while it plays).
    listenerChanges = listeners;
    for (ColliderState* c : colliders) MarkDirty(*c);
  }
  const unsigned layers = GameObject::layerChanges();
  if (layers != layerChanges) {
    layerChanges = layers;
    CheckAllFields();
  } else {
    for (BodyState* b : changedBodies) CheckFields(*b);
    for (ColliderState* c : changedColliders) CheckFields(*c);
  }
  for (BodyState* b : changedBodies) b->changed = false;
  changedBodies.clear();
  for (ColliderState* c : changedColliders) c->changed = false;
  changedColliders.clear();
}

namespace {
// The full comparison reads one component (and its object's layer) per body and collider,
// scattered over the heap and seldom still in the cache: each loop asks for that memory some
// items ahead (the item's state first, then what it points to) so that the misses overlap
// instead of coming one after another.
constexpr size_t kAhead = 16;

// The layer is one of an object's last fields, and the settings are a body's or collider's.
template <class T>
void PrefetchEnd(const T& item) {
  __builtin_prefetch(reinterpret_cast<const char*>(&item) + sizeof(T) - 1);
}
}  // namespace

void PhysicsWorld::Impl::CheckAllFields() {
  const size_t nb = bodies.size();
  for (size_t i = 0; i < nb; ++i) {
    if (i + 2 * kAhead < nb) __builtin_prefetch(&bodies[i + 2 * kAhead]->mass);
    if (i + kAhead < nb) {
      const Rigidbody& ahead = *bodies[i + kAhead]->owner;
      __builtin_prefetch(&ahead);
      PrefetchEnd(ahead);
    }
    CheckFields(*bodies[i]);
  }
  const size_t nc = colliders.size();
  for (size_t i = 0; i < nc; ++i) {
    if (i + 3 * kAhead < nc) __builtin_prefetch(&colliders[i + 3 * kAhead]->layer);
    if (i + 2 * kAhead < nc) PrefetchEnd<Collider>(*colliders[i + 2 * kAhead]->owner);
    if (i + kAhead < nc) PrefetchEnd(colliders[i + kAhead]->owner->gameObject());
    CheckFields(*colliders[i]);
  }
}

void PhysicsWorld::Impl::Flush() {
  const unsigned version = LayerMatrixVersion();
  if (version != matrixVersion) {
    matrixVersion = version;
    for (BodyState* b : bodies) MarkRebuild(*b);
    for (ColliderState* c : colliders) {
      c->layerRow = LayerRow(c->layer);
      if (c->placed == Placement::Standalone) {
        if (c->inWorld) RemoveStandalone(*c);
        MarkAdd(*c);
      }
    }
    structureDirty = true;
  }
  const Vec3 g = Physics::gravity();
  if (g != gravity) {
    gravity = g;
    world.setGravity(ToBt(g));
    for (BodyState* b : bodies)
      if (b->inWorld && b->dynamic()) b->rb->setGravity(b->gravity ? ToBt(g) : btVector3(0, 0, 0));
  }
  if (!structureDirty) return;

  if (ragdollsDirty) GroupRagdolls();  // before bodies are added: the library pairs them on adding
  // Only what waits is looked at: showing or hiding one body costs that body's own work.
  work.visited += static_cast<long long>(dirtyColliders.size());
  for (size_t i = 0; i < dirtyColliders.size(); ++i)
    if (ColliderState* c = dirtyColliders[i]; c->dirty) Resolve(*c);
  dirtyColliders.clear();
  work.visited += static_cast<long long>(rebuildBodies.size());
  for (size_t i = 0; i < rebuildBodies.size(); ++i) {
    BodyState& b = *rebuildBodies[i];
    if (!b.rebuild) continue;
    if (b.hidden)
      b.rebuild = false;  // rebuilt when shown
    else
      RebuildBody(b);
  }
  rebuildBodies.clear();
  work.visited += static_cast<long long>(pendingAdds.size());
  for (size_t i = 0; i < pendingAdds.size(); ++i)
    if (ColliderState* c = pendingAdds[i]; c->needsAdd && c->placed == Placement::Standalone) AddStandalone(*c);
  KeepWaiting(pendingAdds, [](const ColliderState& c) { return c.needsAdd; });
  // Joints whose bodies are not both in the simulation wait for them.
  work.visited += static_cast<long long>(dirtyJoints.size());
  for (size_t i = 0; i < dirtyJoints.size(); ++i)
    if (JointState* j = dirtyJoints[i]; j->dirty) TryConnect(*j);
  KeepWaiting(dirtyJoints, [](const JointState& j) { return j.dirty; });
  if (writeOrderDirty) {
    work.visited += static_cast<long long>(bodies.size());
    writeOrder.clear();
    for (BodyState* b : bodies)
      if (!b->kinematic) writeOrder.push_back(b);
    std::sort(writeOrder.begin(), writeOrder.end(), [](const BodyState* x, const BodyState* y) {
      return x->depth != y->depth ? x->depth < y->depth : x->id < y->id;
    });
    writeOrderDirty = false;
  }
  // Room in the step's lists for as many pairs as a scene of this size makes, so that a busy step
  // later on does not grow them while the game plays.
  const size_t room = 2 * colliders.size();
  for (auto* v : {&pairs, &endedPairs})
    if (v->capacity() < room) v->reserve(room);
  if (events.capacity() < room) events.reserve(room);
  if (touches.capacity() < room) touches.reserve(room);
  for (auto* v : {&order, &orderScratch})
    if (v->capacity() < room) v->reserve(room);
  if (foundInside.capacity() < room) foundInside.reserve(room);
  // Room for every registered item to wait at once: marking one never allocates in play.
  if (dirtyColliders.capacity() < colliders.capacity()) dirtyColliders.reserve(colliders.capacity());
  if (pendingAdds.capacity() < colliders.capacity()) pendingAdds.reserve(colliders.capacity());
  if (standalones.capacity() < colliders.capacity()) standalones.reserve(colliders.capacity());
  if (rebuildBodies.capacity() < bodies.capacity()) rebuildBodies.reserve(bodies.capacity());
  if (dirtyJoints.capacity() < joints.capacity()) dirtyJoints.reserve(joints.capacity());
  structureDirty = false;
}

// Kinematic parts of one ragdoll overlap where the animation bends them and would otherwise be
// tested against each other every step; bodies linked by joint components, directly or through
// others, share a ragdoll id that the pair filter reads.
void PhysicsWorld::Impl::GroupRagdolls() {
  ragdollsDirty = false;
  const size_t n = bodies.size();
  ++work.groupings;
  work.visited += static_cast<long long>(n + joints.size());
  scratchParents.resize(n);
  for (size_t i = 0; i < n; ++i) scratchParents[i] = i;
  auto root = [&](size_t i) {
    while (scratchParents[i] != i) i = scratchParents[i] = scratchParents[scratchParents[i]];
    return i;
  };
  for (JointState* j : joints) {
    const Rigidbody* own = j->owner->gameObject().GetComponent<Rigidbody>();
    const Rigidbody* other = j->owner->connectedBody.Get();
    if (!own || !other) continue;
    BodyState* a = own->StateIfAny();
    BodyState* b = other->StateIfAny();
    if (!a || !b) continue;
    a->jointed = b->jointed = true;  // named by a joint, shown or not
    if (!a->listed || !b->listed) continue;
    const size_t ra = root(a->listIndex), rb = root(b->listIndex);
    if (ra != rb) scratchParents[std::max(ra, rb)] = std::min(ra, rb);
  }
  for (size_t i = 0; i < n; ++i) bodies[i]->ragdoll = 0;
  for (size_t i = 0; i < n; ++i) {
    BodyState& r = *bodies[root(i)];
    r.ragdoll = r.ragdoll ? std::min(r.ragdoll, bodies[i]->id) : std::min(r.id, bodies[i]->id);
  }
  for (size_t i = 0; i < n; ++i) {
    BodyState& b = *bodies[i];
    b.ragdoll = bodies[root(i)]->ragdoll;
    b.tag.ragdoll = b.ragdoll;
  }
}

// A body a joint named at a grouping, or one with a joint of its own (not grouped yet). A joint's
// connected body is named at the first grouping after the joint registers, which every joint
// causes, so a body only ever connected to is found too.
bool PhysicsWorld::Impl::MayBeJointed(const BodyState& b) const {
  return b.jointed || (!joints.empty() && b.owner->gameObject().GetComponent<CharacterJoint>() != nullptr);
}

BodyState* PhysicsWorld::Impl::FindBody(GameObject& from) const {
  for (GameObject* o = &from; o; o = o->parent())
    for (size_t i = 0; i < o->componentCount(); ++i)
      if (auto* r = dynamic_cast<Rigidbody*>(o->component(i)))
        if (BodyState* s = r->StateIfAny(); s && s->listed && !s->hidden && s->world == this) return s;
  return nullptr;
}

void PhysicsWorld::Impl::Resolve(ColliderState& c) {
  if (c.hidden) {
    // Out of the simulation; a solid part of a hidden body keeps its place for when both show.
    if (c.placed == Placement::Standalone || (c.placed == Placement::Solid && (!c.body || !c.body->hidden))) Unplace(c);
    c.dirty = false;
    return;
  }
  Collider& col = *c.owner;
  GameObject& g = col.gameObject();
  BodyState* body = FindBody(g);
  const bool trigger = col.isTrigger() && !c.controller;
  const Placement want = body && !trigger && !c.controller ? Placement::Solid : Placement::Standalone;
  const Pose p = WorldPose(g);
  const ColliderDims dims = col.Dims(p.scale);
  bool reshaped = false;
  if (!c.shape) {
    c.shape = NewShape(dims);
    c.shape->setUserPointer(&c);
    reshaped = true;
  } else if (!(dims == c.dims)) {
    Reshape(c.shape, dims);
    reshaped = true;
  }
  c.dims = dims;
  c.inputsKnown = false;
  const int layer = g.layer();
  c.layerRow = LayerRow(layer);  // the row may have changed even where the layer did not
  c.dirty = false;
  unsigned hears = 0;
  bool hearsTriggers = false;
  Hearing(col, body, hears, hearsTriggers);
  const bool heard = hears == c.hears && hearsTriggers == c.hearsTriggers;
  c.hears = hears;
  c.hearsTriggers = hearsTriggers;
  // Placed again when who hears it changed too: its pairs are filtered again as it is re-added.
  if (!reshaped && heard && c.placed == want && c.body == body && c.trigger == trigger && c.layer == layer) return;

  Unplace(c);
  c.body = body;
  c.trigger = trigger;
  c.layer = layer;
  c.pose = p;
  if (want == Placement::Solid) {
    body->solids.push_back(&c);
    MarkRebuild(*body);
  } else {
    if (!c.object) {
      c.object = new btCollisionObject();
      c.object->setUserPointer(&c.tag);
    }
    c.object->setCollisionShape(c.shape);
    if (body) body->followers.push_back(&c);
    MarkAdd(c);
    c.standaloneIndex = standalones.size();
    standalones.push_back(&c);
  }
  c.placed = want;
  structureDirty = true;
}

void PhysicsWorld::Impl::Unplace(ColliderState& c) {
  if (c.placed == Placement::Solid && c.body) {
    // Out of the simulation at once: its shape may be gone before the body is rebuilt.
    if (c.body->inWorld) {
      if (c.body->dynamic()) {
        c.body->velocity = FromBt(c.body->rb->getLinearVelocity());
        c.body->angular = FromBt(c.body->rb->getAngularVelocity());
      }
      DetachBody(*c.body);
    }
    Erase(c.body->solids, &c);
    // A hidden body keeps its sync record: it must not name a collider that may be gone.
    if (c.body->syncIndex < syncRecords.size() && syncRecords[c.body->syncIndex].lone == &c)
      syncRecords[c.body->syncIndex].lone = nullptr;
    MarkRebuild(*c.body);
  } else if (c.placed == Placement::Standalone) {
    if (c.inWorld) RemoveStandalone(c);
    if (c.body) Erase(c.body->followers, &c);
    DropStandalone(c);
  }
  c.placed = Placement::None;
  c.body = nullptr;
  c.child = -1;
  Delist(pendingAdds, c, c.needsAdd);
}

void PhysicsWorld::Impl::DropStandalone(ColliderState& c) {
  const size_t i = c.standaloneIndex;
  if (i >= standalones.size() || standalones[i] != &c) return;
  standalones[i] = standalones.back();
  standalones[i]->standaloneIndex = i;
  standalones.pop_back();
}

void PhysicsWorld::Impl::UpdateStandaloneTag(ColliderState& c) {
  c.tag = ObjectTag{};
  c.tag.collider = &c;
  c.tag.trigger = c.trigger;
  c.tag.hasRigidbody = c.body != nullptr;
  c.tag.moving = c.body != nullptr || c.controller;
  c.tag.sameBody = c.body;
  c.tag.layers = 1u << c.layer;
  c.tag.hears = c.hears;
  c.tag.hearsTriggers = c.hearsTriggers;
}

void PhysicsWorld::Impl::AddStandalone(ColliderState& c) {
  c.needsAdd = false;
  if (c.dims.collapsed) return;  // added again when it grows
  UpdateStandaloneTag(c);
  const bool moving = c.tag.moving;
  int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object->setCollisionFlags(flags);
  const btTransform t = StandaloneTransform(c, c.pose);
  c.object->setWorldTransform(t);
  c.object->setInterpolationWorldTransform(t);
  // Static colliders sleep (their bounds are updated only when they move); moving ones never do.
  c.object->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world.addCollisionObject(c.object, static_cast<int>(1u << c.layer), static_cast<int>(LayerRow(c.layer)));
  c.inWorld = true;
  triggersDirty = true;
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderState& c) {
  if (!c.inWorld) return;
  world.removeCollisionObject(c.object);
  c.inWorld = false;
  triggersDirty = true;
}

void PhysicsWorld::Impl::DetachBody(BodyState& b) {
  for (JointState* j : b.joints) {
    if (j->inWorld) world.removeConstraint(j->constraint);
    j->inWorld = false;
    MarkJoint(*j);
  }
  const bool inLibrary = b.inWorld && !b.flying;
  Unlist(b);
  if (inLibrary) world.removeRigidBody(b.rb);
  b.inWorld = false;
}

void PhysicsWorld::Impl::AttachBody(BodyState& b) {
  // A projectile shown already on its way flies from the start, never entering the library's world.
  if (b.swept() && WantsToFly(b, glm::length(b.velocity) * stepDt))
    TakeOff(b);
  else
    world.addRigidBody(b.rb, static_cast<int>(b.group), static_cast<int>(b.mask));
  b.inWorld = true;
  b.rb->setGravity(b.dynamic() && b.gravity ? ToBt(gravity) : btVector3(0, 0, 0));
  for (JointState* j : b.joints) MarkJoint(*j);
}

void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
  Rigidbody& r = *b.owner;
  GameObject& g = r.gameObject();
  if (b.inWorld) {
    if (b.dynamic()) {
      b.velocity = FromBt(b.rb->getLinearVelocity());
      b.angular = FromBt(b.rb->getAngularVelocity());
    }
    DetachBody(b);
  }
  const bool wasMoving = !b.kinematic;
  b.mass = r.mass();
  b.kinematic = r.isKinematic();
  b.gravity = r.useGravity();
  b.continuous = r.continuous();
  b.drag = r.drag();
  b.angularDrag = r.angularDrag();
  b.layer = g.layer();
  if (wasMoving != !b.kinematic) writeOrderDirty = true;
  const Pose p = WorldPose(g);
  b.pose = p;
  const int depth = Depth(g);
  if (depth != b.depth) {
    // Both orders put parents first.
    writeOrderDirty = true;
    syncOrderDirty = true;
  }
  b.depth = depth;

  // Shape: the one collider's own shape, or a compound of all of them.
  const int n = static_cast<int>(b.solids.size());
  for (int i = 0; i < n; ++i) {
    b.solids[static_cast<size_t>(i)]->child = i;
    b.solids[static_cast<size_t>(i)]->childKnown = false;
  }
  while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  b.single = n == 1;
  btCollisionShape* shape = b.compound;
  if (b.single) {
    b.offset = ChildLocal(p, g, *b.solids[0]);
    shape = b.solids[0]->shape;
  } else {
    b.offset.setIdentity();
    for (ColliderState* s : b.solids) b.compound->addChildShape(ChildLocal(p, g, *s), s->shape);
  }
  b.offsetUnturned = Unturned(b.offset.getBasis());
  b.rb->setCollisionShape(shape);
  // Its sync record says whether it is a lone collider's body, and which body it sits under.
  if (!syncOrderDirty) {
    SyncRecord* r =
        b.syncIndex < syncRecords.size() && syncRecords[b.syncIndex].body == &b ? &syncRecords[b.syncIndex] : nullptr;
    if (!r || r->parent != g.parent())
      syncOrderDirty = true;
    else
      r->lone = b.single && &b.solids[0]->owner->gameObject() == &g ? b.solids[0] : nullptr;
  }

  b.group = 0;
  b.mask = 0;
  if (n == 0) {
    b.group = 1u << b.layer;
    b.mask = LayerRow(b.layer);
  }
  for (ColliderState* s : b.solids) {
    b.group |= 1u << s->layer;
    b.mask |= LayerRow(s->layer);
  }

  int flags =
      b.rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (!b.dynamic()) {
    // Kinematic (and continuous, which this layer moves itself): infinite mass, never asleep.
    b.rb->setMassProps(0.0f, btVector3(0, 0, 0));
    b.rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    const float m = std::max(b.mass, 1e-4f);
    btVector3 inertia(m * 0.1f, m * 0.1f, m * 0.1f);
    if (n > 0) shape->calculateLocalInertia(m, inertia);
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f) * m);
    b.rb->setMassProps(m, inertia);
    b.rb->setCollisionFlags(flags);
    b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->setDeactivationTime(0);
  }
  b.rb->updateInertiaTensor();
  int rbFlags = b.rb->getFlags();
  rbFlags = b.gravity ? (rbFlags & ~BT_DISABLE_WORLD_GRAVITY) : (rbFlags | BT_DISABLE_WORLD_GRAVITY);
  b.rb->setFlags(rbFlags);
  b.rb->setDamping(1.0f - std::exp(-b.drag), 1.0f - std::exp(-b.angularDrag));
  const btTransform t = ToBt(p) * b.offset;
  b.rb->setWorldTransform(t);
  b.rb->setInterpolationWorldTransform(t);
  b.rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b.rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  b.rb->clearForces();
  if (b.dynamic()) {
    b.rb->setLinearVelocity(ToBt(b.velocity));
    b.rb->setAngularVelocity(ToBt(b.angular));
  }

  b.tag = ObjectTag{};
  b.tag.body = &b;
  b.tag.hasRigidbody = true;
  b.tag.moving = true;
  b.tag.solid = n > 0;
  b.tag.kinematic = !b.dynamic();
  b.tag.ragdoll = b.ragdoll;
  b.tag.sameBody = &b;
  b.tag.dynamic = b.dynamic();
  b.tag.layers = b.group;
  for (const ColliderState* s : b.solids) {
    b.tag.hears |= s->hears;
    b.tag.hearsTriggers = b.tag.hearsTriggers || s->hearsTriggers;
  }
  AttachBody(b);
  b.rebuild = false;
}

void PhysicsWorld::Impl::TryConnect(JointState& j) {
  CharacterJoint& jc = *j.owner;
  GameObject& g = jc.gameObject();
  Rigidbody* own = g.GetComponent<Rigidbody>();
  if (!own) {
    if (!j.reportedNoBody) Log::Error("CharacterJoint on '" + g.Path() + "' needs a Rigidbody on the same object");
    j.reportedNoBody = true;
    return;
  }
  BodyState* a = own->StateIfAny();
  if (!a->listed || !a->inWorld) return;
  if (a->flying) Land(*a);  // constraints need both bodies in the library's world
  Rigidbody* other = jc.connectedBody.Get();
  BodyState* b = nullptr;
  if (other) {
    if (other == own) {
      if (!j.reportedNoBody) Log::Error("CharacterJoint on '" + g.Path() + "' is connected to its own body");
      j.reportedNoBody = true;
      return;
    }
    b = other->StateIfAny();
    if (!b->listed || !b->inWorld) return;  // waits until the connected body is shown
    if (b->flying) Land(*b);                // constraints need both bodies in the library's world
  }

  const Pose pa = WorldPose(g);
  const btTransform jointFrame =
      ToBt(pa.position + pa.rotation * (jc.anchor * pa.scale), pa.rotation * JointBasis(jc.axis, jc.swingAxis));
  // The connected side's frame is recorded once, so the bodies keep their first relative pose.
  if (!j.anchored) {
    const btTransform inB = b ? ToBt(WorldPose(other->gameObject())).inverse() * jointFrame : jointFrame;
    j.frameInB.position = FromBt(inB.getOrigin());
    j.frameInB.rotation = FromBt(inB.getRotation());
    j.anchored = true;
  }
  const btTransform frameBWorld = b ? ToBt(WorldPose(other->gameObject())) * ToBt(j.frameInB) : ToBt(j.frameInB);
  const btTransform frameA = a->rb->getWorldTransform().inverse() * jointFrame;

  if (j.constraint && (j.a != a || j.b != b)) j.DropConstraint();
  if (b) {
    const btTransform frameB = b->rb->getWorldTransform().inverse() * frameBWorld;
    if (!j.constraint)
      j.constraint = new btGeneric6DofSpring2Constraint(*a->rb, *b->rb, frameA, frameB);
    else
      j.constraint->setFrames(frameA, frameB);
  } else {
    // Anchored to the world: the library's fixed body is side A, our body side B.
    if (!j.constraint) j.constraint = new btGeneric6DofSpring2Constraint(*a->rb, frameA);
    j.constraint->setFrames(frameBWorld, frameA);
  }
  if (j.a != a) {
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
  }
  j.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
  j.constraint->setLinearUpperLimit(btVector3(0, 0, 0));
  j.constraint->setAngularLowerLimit(Radians(jc.lowTwistLimit, -jc.swing1Limit, -jc.swing2Limit));
  j.constraint->setAngularUpperLimit(Radians(jc.highTwistLimit, jc.swing1Limit, jc.swing2Limit));
  world.addConstraint(j.constraint, !jc.enableCollision);
  j.inWorld = true;
  j.dirty = false;
}

// ---- pair memory and ignore pairs ----

void PhysicsWorld::Impl::DropPair(size_t at) {
  pairIndex.Erase(pairs[at].key);
  if (at + 1 < pairs.size()) {
    pairs[at] = pairs.back();
    pairIndex.Move(pairs[at].key, static_cast<uint32_t>(at));
  }
  pairs.pop_back();
}

void PhysicsWorld::Impl::ForgetPair(uint64_t key) {
  if (pairIndexDirty) {  // before the first step: the index is made from the list then
    auto it = std::find_if(pairs.begin(), pairs.end(), [key](const Pair& p) { return p.key == key; });
    if (it != pairs.end()) pairs.erase(it);
    return;
  }
  if (const uint32_t at = pairIndex.Find(key); at != PairIndex::kNone) DropPair(at);
}

namespace physics_detail {

namespace {
const ColliderState* SingleCollider(const ObjectTag& t) {
  if (t.collider) return t.collider;
  if (t.body && t.body->single && !t.body->solids.empty()) return t.body->solids[0];
  return nullptr;
}
}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const auto* t0 = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
  const auto* t1 = static_cast<const ObjectTag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
  if (!t0 || !t1) return true;
  if (!t0->solid || !t1->solid) return false;
  if (t0->sameBody && t0->sameBody == t1->sameBody) return false;
  if (t0->kinematic && t1->kinematic && t0->ragdoll && t0->ragdoll == t1->ragdoll) return false;
  if (t0->trigger || t1->trigger) {
    if (!t0->moving && !t1->moving) return false;
    // An overlap with a trigger only ever makes trigger events.
    if (!t0->hearsTriggers && !t1->hearsTriggers) return false;
  } else if (!t0->hasRigidbody && !t1->hasRigidbody) {
    return false;
  } else if (!t0->dynamic && !t1->dynamic && !(t0->hears & t1->layers) && !(t1->hears & t0->layers)) {
    // Neither side is pushed by the simulation, so the contact would only make events, and
    // neither side hears the other's layer (animated enemy limbs against each other and the
    // ground). Dead ragdolls are dynamic and keep theirs.
    return false;
  }
  if (!world_.ignored.empty()) {
    const ColliderState* c0 = SingleCollider(*t0);
    const ColliderState* c1 = SingleCollider(*t1);
    if (c0 && c1 && world_.IsIgnored(c0->id, c1->id)) return false;
  }
  return true;
}

}  // namespace physics_detail

}  // namespace horde
