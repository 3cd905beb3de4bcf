/*
 * Composes world poses down the parent chain and turns a world pose back into local values. Scale
 * is multiplied per axis and kept apart from rotation.
 */
#include "platform/physics/pose.h"

#include "platform/core/game_object.h"

namespace horde::physics_detail {

namespace {
constexpr int kMaxDepth = 64;
}

Pose WorldPose(const GameObject& object) {
  const GameObject* chain[kMaxDepth];
  int n = 0;
  for (const GameObject* g = &object; g && n < kMaxDepth; g = g->parent()) chain[n++] = g;
  // The root's local pose is its world pose: starting from it skips composing with identity,
  // which gives the same values.
  const Transform& root = chain[n - 1]->transform();
  Pose p{root.localPosition(), root.localRotation(), root.localScale()};
  for (int i = n - 2; i >= 0; --i) {
    const Transform& t = chain[i]->transform();
    // Position goes first, as it needs the parent's rotation and scale before they are updated.
    // Under an unrotated parent at x = 1 with scale 2, local x = 3 becomes 1 + 2 * 3 = 7.
    p.position += p.rotation * (p.scale * t.localPosition());
    p.rotation = p.rotation * t.localRotation();
    p.scale *= t.localScale();
  }
  p.rotation = glm::normalize(p.rotation);
  return p;
}

Pose ChildPose(const Pose& parent, const GameObject& child) {
  Pose p;
  ChildPose(parent, child.transform(), p);
  return p;
}

void SetWorldPose(GameObject& object, const Vec3& position, const Quat& rotation) {
  Transform& t = object.transform();
  if (!object.parent()) {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    return;
  }
  const Pose parent = WorldPose(*object.parent());
  const Quat inv = glm::inverse(parent.rotation);
  Vec3 local = inv * (position - parent.position);
  // Undoes the parent's scale: x = 7 under that same parent gives (7 - 1) / 2 = 3. An axis scaled
  // to zero has no inverse and gets 0.
  for (int i = 0; i < 3; ++i) local[i] = parent.scale[i] != 0.0f ? local[i] / parent.scale[i] : 0.0f;
  t.SetLocalPosition(local);
  t.SetLocalRotation(inv * rotation);
}

// A root answers 0.
int Depth(const GameObject& object) {
  int d = 0;
  for (const GameObject* g = object.parent(); g; g = g->parent()) ++d;
  return d;
}

}  // namespace horde::physics_detail
