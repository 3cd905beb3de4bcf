#pragma once
// On a rig's transform (the view camera's or the held gun's): late every frame it ticks its
// motions in subscription order and writes their weighted sum to the rig's local pose: in place of
// it (Override) or on top of the pose an animator gave it this frame (Add).
#include <vector>

#include "platform/core/component.h"
#include "weapon_kit/motion_data.h"

namespace horde {

class Motion;

class MotionApplier : public Component {
  HORDE_COMPONENT(MotionApplier, Component)
 public:
  ApplyMode applyMode = ApplyMode::Override;
  // Filled by the motions as they are created; not scene data.
  std::vector<Handle<Motion>> motions;
  Transform* thisTransform = nullptr;

  void OnCreate() override;
  void OnLateUpdate() override;
  void Subscribe(Motion* motion);

 private:
  // Add mode builds on the pose another part (an animator) set this frame. When nothing has set
  // the pose since our last write, last frame's sum is taken off first, so the rig cannot drift.
  bool written_ = false;
  Vec3 writtenPosition_{0, 0, 0};
  Quat writtenRotation_{1, 0, 0, 0};
  Vec3 basePosition_{0, 0, 0};
  Vec3 baseAngles_{0, 0, 0};
};

}  // namespace horde
