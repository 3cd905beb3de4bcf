#pragma once
// World poses of scene objects computed in one walk up the parent chain. The physics layer reads
// every body and collider each step, so it composes position, rotation and scale directly instead
// of building a matrix per level. Writing goes through the parent's pose the same way, so a pose
// written and read back compares equal.
#include "platform/core/transform.h"
#include "platform/math/math.h"

namespace horde {

class GameObject;

namespace physics_detail {

struct Pose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
};

Pose WorldPose(const GameObject& object);
// The world pose of `child` from its parent's world pose, composed as WorldPose composes it.
// Inline: the sync composes one for nearly every body every step, into the body's record.
[[gnu::always_inline]] inline void ChildPose(const Pose& parent, const Transform& child, Pose& out) {
  out.position = parent.position + parent.rotation * (parent.scale * child.localPosition());
  out.rotation = glm::normalize(parent.rotation * child.localRotation());
  out.scale = parent.scale * child.localScale();
}
Pose ChildPose(const Pose& parent, const GameObject& child);
// Places the object at a world position and rotation; its local scale is left alone.
void SetWorldPose(GameObject& object, const Vec3& position, const Quat& rotation);
int Depth(const GameObject& object);

}  // namespace physics_detail
}  // namespace horde
