// Transforms in and out of the simulation. Kinematic bodies and static colliders follow their
// objects (and their scale) whenever these changed; dynamic and continuous bodies are only
// teleported when game code moved their object since the simulation last wrote it; after a step
// dynamic bodies write their poses back, parents before children, so a ragdoll's bones land where
// the simulation put them.
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace horde {

using namespace physics_detail;

namespace {

bool Changed(const Pose& a, const Pose& b) { return a.position != b.position || a.rotation != b.rotation; }

// Poses the simulation wrote come back through the hierarchy with float noise.
bool Teleported(const Pose& now, const Pose& written) {
  const Vec3 d = now.position - written.position;
  const float tolerance = 1e-5f * (1.0f + glm::length(written.position));
  if (glm::dot(d, d) > tolerance * tolerance) return true;
  return std::fabs(glm::dot(now.rotation, written.rotation)) < 1.0f - 1e-6f;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
         a.getBasis()[2] == b.getBasis()[2];
}

}  // namespace

btTransform PhysicsWorld::Impl::StandaloneTransform(const ColliderState& c, const Pose& p) const {
  // A character controller stays upright whatever its object's rotation.
  if (c.controller) return btTransform(btQuaternion::getIdentity(), ToBt(p.position + c.dims.center));
  return ToBt(p) * ShapeOffset(c.dims);
}

void PhysicsWorld::Impl::SyncPoses(bool bounds) {
  if (syncOrderDirty) BuildSyncOrder();
  ++syncStamp;
  for (BodyState* b : syncOrder)
    if (b->inWorld) SyncBody(*b, bounds);
  for (ColliderState* c : colliders)
    if (c->placed == Placement::Standalone) SyncStandalone(*c);
}

void PhysicsWorld::Impl::BuildSyncOrder() {
  syncOrder = bodies;
  for (BodyState* b : syncOrder) {
    const GameObject& g = b->owner->gameObject();
    b->depth = Depth(g);
    b->parentBody = nullptr;
    if (const GameObject* parent = g.parent())
      if (const Rigidbody* r = parent->GetComponent<Rigidbody>())
        if (BodyState* s = r->StateIfAny(); s && s->listed) b->parentBody = s;
  }
  std::stable_sort(syncOrder.begin(), syncOrder.end(), [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
  syncOrderDirty = false;
}

Pose PhysicsWorld::Impl::PoseOf(BodyState& b) {
  const GameObject& g = b.owner->gameObject();
  const BodyState* parent = b.parentBody;
  // The parent body's pose from this same sync, if it is still the parent (objects may be
  // re-parented at any time) and came first.
  if (parent && parent->seenStamp == syncStamp && g.parent() == &parent->owner->gameObject())
    b.seen = ChildPose(parent->seen, g);
  else
    b.seen = WorldPose(g);
  b.seenStamp = syncStamp;
  return b.seen;
}

void PhysicsWorld::Impl::UpdateBounds(BodyState& b, bool always) {
  if (b.flying) return;  // not in the library's world
  // In a step the library updates every awake body's box itself.
  if (always || !b.rb->isActive()) world.updateSingleAabb(b.rb);
}

void PhysicsWorld::Impl::SyncBody(BodyState& b, bool bounds) {
  GameObject& g = b.owner->gameObject();
  const Pose p = PoseOf(b);
  bool shapeChanged = false;
  bool offsetChanged = false;
  const size_t n = b.solids.size();
  for (size_t i = 0; i < n; ++i) {
    ColliderState& s = *b.solids[i];
    const GameObject& sg = s.owner->gameObject();
    const bool own = &sg == &g;
    const Pose sp = own ? p : sg.parent() == &g ? ChildPose(p, sg) : WorldPose(sg);
    const ColliderDims d = s.owner->Dims(sp.scale);
    const bool dimsChanged = !(d == s.dims);
    if (dimsChanged) {
      Reshape(s.shape, d);
      s.dims = d;
      shapeChanged = true;
    }
    if (!dimsChanged && own) continue;  // same object, same shape: its place in the body holds
    const btTransform local = ToBt(p).inverse() * ToBt(sp) * ShapeOffset(d);
    if (b.single) {
      if (dimsChanged || !SameTransform(local, b.offset)) {
        b.offset = local;
        offsetChanged = true;
      }
    } else if (dimsChanged || !SameTransform(local, b.compound->getChildTransform(static_cast<int>(i)))) {
      b.compound->updateChildTransform(static_cast<int>(i), local, false);
      shapeChanged = true;
    }
  }
  if (shapeChanged && !b.single) b.compound->recalculateLocalAabb();

  bool place = false;
  if (b.kinematic) place = offsetChanged || Changed(p, b.pose);
  else place = offsetChanged || Teleported(p, b.pose);
  if (place) {
    const btTransform t = Compose(ToBt(p), b.offset);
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
    const btTransform t = ComposeInverse(b->rb->getWorldTransform(), b->offset);
    const Vec3 position = FromBt(t.getOrigin());
    // A swept body only ever moves: its rotation is still the one it was placed with, which
    // spares reading it back out of the matrix.
    const Quat rotation = b->swept() ? b->pose.rotation : glm::normalize(FromBt(t.getRotation()));
    SetWorldPose(b->owner->gameObject(), position, rotation);
    b->pose.position = position;
    b->pose.rotation = rotation;
  }
}

void PhysicsWorld::Impl::PrepareQuery() {
  Flush();  // shown, hidden, added and removed components count at once
  const long long frame = Time::frameCount();
  if (syncedFrame == frame) return;
  // Field, layer and transform changes count from the first query of each frame.
  CheckFieldChanges();
  Flush();
  SyncPoses(true);
  syncedFrame = frame;
  if (structureDirty) Flush();
}

}  // namespace horde
