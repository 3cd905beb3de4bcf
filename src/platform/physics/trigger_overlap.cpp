// Trigger pairs need only a yes or no, never contact points. A trigger volume usually encloses
// what it reports (the flight volume holds every projectile and every enemy part), which the
// library's general narrowphase answers with a deep-penetration search per pair and step. Box and
// sphere triggers answer here from the other object's bounding box whenever that box is wholly
// inside or wholly outside the volume (a compound's from its parts' boxes); only pairs across the
// volume's surface go to the library.
#include "platform/physics/world_impl.h"

namespace horde {

using namespace physics_detail;

namespace {

PhysicsWorld::Impl* gStepping = nullptr;

enum class Overlap { Inside, Outside, Unknown };

Overlap BoxAgainst(const ColliderState& trigger, const btVector3& min, const btVector3& max) {
  const btTransform& t = trigger.object->getWorldTransform();
  const btVector3 c = (min + max) * 0.5f, e = (max - min) * 0.5f;
  const btVector3 d = c - t.getOrigin();
  const btMatrix3x3& basis = t.getBasis();
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    const btVector3 axis = basis.getColumn(i);
    const float reach = std::fabs(axis.x()) * e.x() + std::fabs(axis.y()) * e.y() + std::fabs(axis.z()) * e.z();
    const float dist = std::fabs(d.dot(axis));
    const float half = trigger.dims.halfExtents[i];
    if (dist - reach > half) return Overlap::Outside;
    if (dist + reach > half) inside = false;
  }
  return inside ? Overlap::Inside : Overlap::Unknown;
}

Overlap SphereAgainst(const ColliderState& trigger, const btVector3& min, const btVector3& max) {
  const btVector3 c = trigger.object->getWorldTransform().getOrigin();
  const float r = trigger.dims.radius;
  btVector3 nearest = c, farthest;
  nearest.setMax(min);
  nearest.setMin(max);
  for (int i = 0; i < 3; ++i) farthest[i] = std::fabs(c[i] - min[i]) > std::fabs(c[i] - max[i]) ? min[i] : max[i];
  if ((nearest - c).length2() > r * r) return Overlap::Outside;
  return (farthest - c).length2() <= r * r ? Overlap::Inside : Overlap::Unknown;
}

btManifoldArray gManifolds;  // reused: the library's array allocates as it grows

void ClearContacts(btBroadphasePair& pair) {
  if (!pair.m_algorithm) return;
  gManifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(gManifolds);
  for (int i = 0; i < gManifolds.size(); ++i) gManifolds[i]->clearManifold();
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (gStepping) {
    // The broadphase pairs objects by their fattened boxes, which outlive the overlap by a few
    // steps of motion; the proxies also carry the tight boxes (grown by the contact threshold),
    // updated this step. Apart by those, the shapes are farther apart than any contact point the
    // library keeps, so its narrowphase would only drop the old points.
    const btBroadphaseProxy* a = pair.m_pProxy0;
    const btBroadphaseProxy* b = pair.m_pProxy1;
    if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) {
      ClearContacts(pair);
      return;
    }
    if (gStepping->TriggerShortcut(pair)) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

void PhysicsWorld::Impl::InstallNearCallback() {
  dispatcher.setNearCallback(&NearCallback);
}
void PhysicsWorld::Impl::SetStepping(bool on) {
  gStepping = on ? this : nullptr;
}

bool PhysicsWorld::Impl::TriggerShortcut(btBroadphasePair& pair) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
  const auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
  if (!t0 || !t1) return false;
  ColliderState* trigger = t0->trigger ? t0->collider : t1->trigger ? t1->collider : nullptr;
  if (!trigger || trigger->dims.shape == ColliderShape::Capsule) return false;
  const btCollisionObject* other = trigger->object == o0 ? o1 : o0;
  const auto* otherTag = static_cast<const ObjectTag*>(other->getUserPointer());
  auto against = [&](const btVector3& min, const btVector3& max) {
    return trigger->dims.shape == ColliderShape::Box ? BoxAgainst(*trigger, min, max)
                                                     : SphereAgainst(*trigger, min, max);
  };
  const btBroadphaseProxy* proxy = other->getBroadphaseHandle();
  const Overlap whole = against(proxy->m_aabbMin, proxy->m_aabbMax);
  const BodyState* body = otherTag->body;
  if (body && !body->single) {
    // A compound (an animated limb of two boxes): its whole box decides for every part at once
    // when it can; otherwise each part's own box does, and only a part across the volume's
    // surface leaves the pair to the library.
    const int n = static_cast<int>(body->solids.size());
    if (n == 0 || body->compound->getNumChildShapes() != n) return false;
    if (whole == Overlap::Outside) {
      ClearContacts(pair);
      return true;
    }
    const btTransform& t = other->getWorldTransform();
    const size_t mark = foundInside.size();
    for (int i = 0; i < n; ++i) {
      ColliderState* part = body->solids[static_cast<size_t>(i)];
      btVector3 min, max;
      body->compound->getChildShape(i)->getAabb(t * body->compound->getChildTransform(i), min, max);
      const Overlap o = whole == Overlap::Inside ? Overlap::Inside : against(min, max);
      if (o == Overlap::Unknown) {
        foundInside.resize(mark);
        return false;
      }
      if (o == Overlap::Inside) foundInside.push_back({trigger, part, (min + max) * 0.5f});
    }
    ClearContacts(pair);
    return true;
  }
  ColliderState* leaf = Leaf(other, -1);
  if (!leaf || whole == Overlap::Unknown) return false;
  ClearContacts(pair);
  if (whole == Overlap::Inside) foundInside.push_back({trigger, leaf, (proxy->m_aabbMin + proxy->m_aabbMax) * 0.5f});
  return true;
}

}  // namespace horde
