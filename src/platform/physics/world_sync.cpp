// Transforms in and out of the simulation. Kinematic bodies and static colliders follow their
// objects (and their scale) whenever these changed; dynamic and continuous bodies are only
// teleported when game code moved their object since the simulation last wrote it; after a step
// dynamic bodies write their poses back, parents before children, so a ragdoll's bones land where
// the simulation put them.
//
// The sync runs for every body every step, so it keeps what it can: one record per body in a
// parents-first array (a bone composes its pose from its parent bone's record), and per collider
// the fields and scale its volume was last worked out from, so that an unchanged collider costs a
// comparison instead of a new volume. In the walking stage every body moves every step; what is
// left per body is composing its pose and handing the library its matrix, whose rotation part is
// kept while the rotation stays. Most of the time goes in waiting for memory scattered over the
// heap, which the loops ask for some items ahead.
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace horde {

using namespace physics_detail;

namespace {

bool Changed(const Pose& a, const Pose& b) {
  return !SameBits(a.position, b.position) || !SameBits(a.rotation, b.rotation);
}

// Poses the simulation wrote come back through the hierarchy with float noise.
bool Teleported(const Pose& now, const Pose& written) {
  // The usual case, a pose read back as written, needs no arithmetic.
  if (SameBits(now.position, written.position) && SameBits(now.rotation, written.rotation)) return false;
  const Vec3 d = now.position - written.position;
  const float tolerance = 1e-5f * (1.0f + glm::length(written.position));
  if (glm::dot(d, d) > tolerance * tolerance) return true;
  return std::fabs(glm::dot(now.rotation, written.rotation)) < 1.0f - 1e-6f;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
         a.getBasis()[2] == b.getBasis()[2];
}

// Whether the collider's volume may differ from `dims` for its fields now and this scale; records
// them for the next call when it may. Here, where the sync can inline it: it runs for every body
// every step, compared bit for bit against what was recorded.
bool DimsStale(ColliderState& c, const Vec3& scale) {
  DimsInputs& in = c.inputs;
  const Collider& col = *c.owner;
  const BoxCollider* box = c.kind == ColliderKind::Box ? static_cast<const BoxCollider*>(&col) : nullptr;
  const SphereCollider* sphere = c.kind == ColliderKind::Sphere ? static_cast<const SphereCollider*>(&col) : nullptr;
  const CapsuleCollider* cap = c.kind == ColliderKind::Capsule ? static_cast<const CapsuleCollider*>(&col) : nullptr;
  if (!box && !sphere && !cap) return true;
  if (c.inputsKnown && SameBits(in.scale, scale) && SameBits(in.center, col.center)) {
    if (box && SameBits(in.size, box->size)) return false;
    if (sphere && SameBits(in.radius, sphere->radius)) return false;
    if (cap && SameBits(in.radius, cap->radius) && SameBits(in.height, cap->height) && in.direction == cap->direction)
      return false;
  }
  in = DimsInputs{};
  in.scale = scale;
  in.center = col.center;
  if (box) in.size = box->size;
  if (sphere) in.radius = sphere->radius;
  if (cap) {
    in.radius = cap->radius;
    in.height = cap->height;
    in.direction = cap->direction;
  }
  c.inputsKnown = true;
  return true;
}

}  // namespace

btTransform PhysicsWorld::Impl::StandaloneTransform(const ColliderState& c, const Pose& p) const {
  // A character controller stays upright whatever its object's rotation.
  if (c.controller) return btTransform(btQuaternion::getIdentity(), ToBt(p.position + c.dims.center));
  return ToBt(p) * ShapeOffset(c.dims);
}

void PhysicsWorld::Impl::CheckAndSyncPoses(bool bounds) {
  CheckFieldChanges();
  Flush();
  SyncPoses(bounds);
  if (structureDirty) Flush();
}

void PhysicsWorld::Impl::SyncPoses(bool bounds) {
  if (syncOrderDirty) BuildSyncOrder();
  ++syncStamp;
  // Each record points at a body, an object, a collider and a library body scattered over the
  // heap: their memory is asked for a few records ahead (the records first, then what their
  // pointers lead to) so that it arrives while the records before are worked on.
  // A body of several colliders (a limb and the one below it) leads on to each collider and its
  // object, one step of the chain per record.
  constexpr size_t kAhead = 4;
  const size_t n = syncRecords.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const SyncRecord& a = syncRecords[i + kAhead];
      __builtin_prefetch(a.body);
      __builtin_prefetch(&a.object->transform());
      __builtin_prefetch(a.lone);
    }
    if (i + 3 < n) {
      const SyncRecord& a = syncRecords[i + 3];
      if (!a.lone) __builtin_prefetch(a.body->solids.data());
    }
    if (i + kAhead / 2 < n) {
      const SyncRecord& a = syncRecords[i + kAhead / 2];
      __builtin_prefetch(&a.body->rb->getWorldTransform());
      if (a.lone)
        __builtin_prefetch(a.lone->owner);
      else
        for (const ColliderState* s : a.body->solids) __builtin_prefetch(s);
    }
    if (i + 1 < n) {
      const SyncRecord& a = syncRecords[i + 1];
      if (!a.lone)
        for (const ColliderState* s : a.body->solids) {
          __builtin_prefetch(s->owner);
          __builtin_prefetch(&s->holder->transform());
        }
    }
    SyncRecord& r = syncRecords[i];
    if (!r.body->inWorld) continue;
    if (r.lone)
      SyncLone(r, bounds);
    else
      SyncBody(*r.body, PoseOf(r), bounds);
  }
  for (ColliderState* c : standalones) SyncStandalone(*c);
}

void PhysicsWorld::Impl::BuildSyncOrder() {
  // Parents before children, bodies of one depth in their listed order. The order is rebuilt
  // whenever a projectile is shown or hidden, so it must not allocate: a counting sort by depth
  // into reused buffers (a stable sort would take a temporary buffer from the heap each time).
  ++work.syncOrders;
  work.visited += static_cast<long long>(bodies.size());
  int maxDepth = 0;
  for (BodyState* b : bodies) {
    b->depth = Depth(b->owner->gameObject());
    maxDepth = std::max(maxDepth, b->depth);
  }
  depthStarts.assign(static_cast<size_t>(maxDepth) + 2, 0);
  for (const BodyState* b : bodies) ++depthStarts[static_cast<size_t>(b->depth) + 1];
  for (size_t d = 1; d < depthStarts.size(); ++d) depthStarts[d] += depthStarts[d - 1];
  scratchBodies.resize(bodies.size());
  for (BodyState* b : bodies) scratchBodies[depthStarts[static_cast<size_t>(b->depth)]++] = b;
  syncRecords.resize(scratchBodies.size());
  for (size_t i = 0; i < scratchBodies.size(); ++i) {
    BodyState& b = *scratchBodies[i];
    b.syncIndex = i;
    SyncRecord& r = syncRecords[i];
    r = SyncRecord{};
    r.body = &b;
    r.object = &b.owner->gameObject();
    r.parent = r.object->parent();
    if (r.parent)
      if (const Rigidbody* pr = r.parent->GetComponent<Rigidbody>())
        if (const BodyState* s = pr->StateIfAny();
            s && s->listed && s->syncIndex < i && syncRecords[s->syncIndex].body == s) {
          r.parentRecord = s->syncIndex;
          r.hasParentRecord = true;
        }
    if (b.single && &b.solids[0]->owner->gameObject() == r.object) r.lone = b.solids[0];
  }
  syncOrderDirty = false;
}

// Inline, as Place and SyncLone below: the sync calls them for every body every step, and the
// calls cost as much as a good part of what they do.
[[gnu::always_inline]] inline const Pose& PhysicsWorld::Impl::PoseOf(SyncRecord& r) {
  // The parent body's pose from this same sync, if it is still the parent (objects may be
  // re-parented at any time).
  const SyncRecord* parent = r.hasParentRecord ? &syncRecords[r.parentRecord] : nullptr;
  const GameObject* now = r.object->parent();
  if (parent && parent->stamp == syncStamp && now == r.parent) {
    ChildPose(parent->seen, r.object->transform(), r.seen);
  } else if (!now) {
    // A root (a projectile): its local pose is its world pose, as WorldPose gives it.
    const Transform& t = r.object->transform();
    r.seen.position = t.localPosition();
    r.seen.rotation = glm::normalize(t.localRotation());
    r.seen.scale = t.localScale();
  } else if (!now->parent()) {
    // Under a root (an enemy's hips): WorldPose's two levels, without its walk.
    const Transform& root = now->transform();
    const Transform& t = r.object->transform();
    Pose& p = r.seen;
    p.position = root.localPosition();
    p.rotation = root.localRotation();
    p.scale = root.localScale();
    p.position += p.rotation * (p.scale * t.localPosition());
    p.rotation = glm::normalize(p.rotation * t.localRotation());
    p.scale *= t.localScale();
  } else {
    // Under an object without a body (an enemy's hips, which hold the torso and both legs): the
    // bodies under one such object follow one another in the order, and its pose is worked out
    // once for all of them.
    if (bodilessParent != now || bodilessStamp != syncStamp) {
      bodilessPose = WorldPose(*now);
      bodilessParent = now;
      bodilessStamp = syncStamp;
    }
    ChildPose(bodilessPose, r.object->transform(), r.seen);
  }
  r.stamp = syncStamp;
  return r.seen;
}

void PhysicsWorld::Impl::UpdateBounds(BodyState& b, bool always) {
  if (b.flying) return;  // not in the library's world
  // In a step the library updates every awake body's box itself.
  if (always || !b.rb->isActive()) world.updateSingleAabb(b.rb);
}

// A body whose one collider sits on its own object: while the collider's volume stays as it was,
// so does its shape offset, and only the pose is left to bring over.
[[gnu::always_inline]] inline void PhysicsWorld::Impl::SyncLone(SyncRecord& r, bool bounds) {
  BodyState& b = *r.body;
  const Pose& p = PoseOf(r);
  if (DimsStale(*r.lone, p.scale)) {
    // The fields are recorded now: the new volume is worked out here, not by SyncBody.
    ColliderState& s = *r.lone;
    const ColliderDims d = s.owner->Dims(p.scale);
    if (!(d == s.dims)) {
      Reshape(s.shape, d);
      s.dims = d;
      b.offset = ShapeOffset(d);
      b.offsetUnturned = Unturned(b.offset.getBasis());
      Place(b, p, true, true, bounds);
      return;
    }
  }
  Place(b, p, false, false, bounds);
}

void PhysicsWorld::Impl::SyncBody(BodyState& b, const Pose& p, bool bounds) {
  GameObject& g = b.owner->gameObject();
  bool shapeChanged = false;
  bool offsetChanged = false;
  const size_t n = b.solids.size();
  // A new place of solid i in the body's frame: the body's offset for a lone collider, else its
  // compound child.
  auto setLocal = [&](size_t i, const btTransform& local, bool dimsChanged) {
    if (b.single) {
      if (dimsChanged || !SameTransform(local, b.offset)) {
        b.offset = local;
        b.offsetUnturned = Unturned(local.getBasis());
        offsetChanged = true;
      }
    } else if (dimsChanged || !SameTransform(local, b.compound->getChildTransform(static_cast<int>(i)))) {
      b.compound->updateChildTransform(static_cast<int>(i), local, false);
      shapeChanged = true;
    }
  };
  // The collider's volume for this scale; whether it changed. DimsStale has recorded the fields
  // when it answers that the volume may differ, so they stay known.
  auto reshape = [&](ColliderState& s, const Vec3& scale) {
    if (!DimsStale(s, scale)) return false;
    const ColliderDims d = s.owner->Dims(scale);
    if (d == s.dims) return false;
    Reshape(s.shape, d);
    s.dims = d;
    shapeChanged = true;
    return true;
  };
  for (size_t i = 0; i < n; ++i) {
    ColliderState& s = *b.solids[i];
    const GameObject& sg = *s.holder;
    if (&sg == &g) {
      // Same object: its place in the body only moves with its volume.
      if (reshape(s, p.scale)) setLocal(i, ShapeOffset(s.dims), true);
      continue;
    }
    if (sg.parent() == &g) {
      // Right under the body's object (a forearm under its upper arm): its place in the body is
      // its own local pose, and an animated limb changes only that. Kept from the last sync, so
      // an unchanged child costs three comparisons.
      const Transform& t = sg.transform();
      const bool dimsChanged = reshape(s, p.scale * t.localScale());
      if (!dimsChanged && s.childKnown && SameBits(s.childPosition, t.localPosition()) &&
          SameBits(s.childRotation, t.localRotation()) && SameBits(s.childScale, p.scale))
        continue;
      s.childPosition = t.localPosition();
      s.childRotation = t.localRotation();
      s.childScale = p.scale;
      s.childKnown = true;
      const btTransform local(ToBt(glm::normalize(t.localRotation())), ToBt(p.scale * t.localPosition()));
      setLocal(i, Compose(local, ShapeOffset(s.dims)), dimsChanged);
      continue;
    }
    const Pose sp = WorldPose(sg);
    const ColliderDims d = s.owner->Dims(sp.scale);
    const bool dimsChanged = !(d == s.dims);
    if (dimsChanged) {
      Reshape(s.shape, d);
      s.dims = d;
      // Set here from fields DimsStale has not seen: it looks again next time.
      s.inputsKnown = false;
      shapeChanged = true;
    }
    setLocal(i, ToBt(p).inverse() * ToBt(sp) * ShapeOffset(d), dimsChanged);
  }
  if (shapeChanged && !b.single) b.compound->recalculateLocalAabb();
  Place(b, p, offsetChanged, shapeChanged, bounds);
}

[[gnu::always_inline]] inline void PhysicsWorld::Impl::Place(BodyState& b, const Pose& p, bool offsetChanged,
                                                             bool shapeChanged, bool bounds) {
  bool place = false;
  if (b.kinematic)
    place = offsetChanged || Changed(p, b.pose);
  else
    place = offsetChanged || Teleported(p, b.pose);
  if (place) {
    // The rotation matrix is kept with the rotation it was made from: most parts of a walking
    // body only move, and their matrix is the same as last step's.
    if (!SameBits(p.rotation, b.basisOf)) {
      b.basis.setRotation(ToBt(p.rotation));
      b.basisOf = p.rotation;
    }
    const btTransform t = Compose(btTransform(b.basis, ToBt(p.position)), b.offset, b.offsetUnturned);
    b.rb->setWorldTransform(t);
    if (!b.kinematic) {
      // A teleport: no swept path or velocity from the old place.
      b.rb->setInterpolationWorldTransform(t);
      if (b.dynamic()) b.rb->activate(true);
    }
    b.pose = p;
  }
  b.pose.scale = p.scale;
  if (place || shapeChanged) UpdateBounds(b, bounds);
}

void PhysicsWorld::Impl::SyncStandalone(ColliderState& c) {
  const GameObject& g = c.owner->gameObject();
  const Pose p = WorldPose(g);
  const ColliderDims d = c.owner->Dims(p.scale);
  const bool dimsChanged = !(d == c.dims);
  if (!dimsChanged && !Changed(p, c.pose)) return;
  const bool collapseChanged = d.collapsed != c.dims.collapsed;
  if (dimsChanged) {
    Reshape(c.shape, d);
    c.dims = d;
  }
  c.pose = p;
  if (collapseChanged) {
    if (d.collapsed) {
      RemoveStandalone(c);
      return;
    }
    if (!c.inWorld) {
      AddStandalone(c);
      return;
    }
  }
  if (!c.inWorld) return;
  c.object->setWorldTransform(StandaloneTransform(c, p));
  world.updateSingleAabb(c.object);
}

void PhysicsWorld::Impl::WriteBack() {
  for (BodyState* b : writeOrder) {
    if (!b->inWorld || b->kinematic) continue;
    if (b->dynamic() && !b->rb->isActive()) continue;
    const btTransform t = ComposeInverse(b->rb->getWorldTransform(), b->offset, b->offsetUnturned);
    const Vec3 position = FromBt(t.getOrigin());
    GameObject& g = b->owner->gameObject();
    if (b->swept() && !g.parent()) {
      // A swept body only ever moves, and a projectile is a root object: its position is all
      // there is to write.
      g.transform().SetLocalPosition(position);
      b->pose.position = position;
      continue;
    }
    // A swept body's rotation is still the one it was placed with, which spares reading it back
    // out of the matrix.
    const Quat rotation = b->swept() ? b->pose.rotation : glm::normalize(FromBt(t.getRotation()));
    SetWorldPose(g, position, rotation);
    b->pose.position = position;
    b->pose.rotation = rotation;
  }
}

void PhysicsWorld::Impl::PrepareQuery() {
  Flush();  // shown, hidden, added and removed components count at once
  const long long frame = Time::frameCount();
  if (syncedFrame == frame) return;
  // Field, layer and transform changes count from the first query of each frame.
  CheckAndSyncPoses(true);
  syncedFrame = frame;
}

}  // namespace horde
