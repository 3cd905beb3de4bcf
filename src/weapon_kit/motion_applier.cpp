#include "weapon_kit/motion_applier.h"

#include "weapon_kit/motion.h"

namespace horde {

HORDE_DEFINE_COMPONENT(MotionApplier)
void MotionApplier::Describe(TypeBuilder<MotionApplier>& b) {
  b.Field("applyMode", &MotionApplier::applyMode);
}

void MotionApplier::OnCreate() {
  thisTransform = &transform();
  // The rig's motions subscribe at their own creation; room for them is made here, not per frame.
  motions.reserve(8);
}

void MotionApplier::Subscribe(Motion* motion) {
  for (const Handle<Motion>& m : motions)
    if (m.Get() == motion) return;
  motions.emplace_back(motion);
}

void MotionApplier::OnLateUpdate() {
  if (!thisTransform) thisTransform = &transform();
  Vec3 location{0, 0, 0};
  Vec3 angles{0, 0, 0};
  for (const Handle<Motion>& handle : motions) {
    Motion* motion = handle.Get();
    // A switched-off motion gets no update, like any other component, and adds nothing.
    if (!motion || !motion->isActiveAndEnabled()) continue;
    motion->Tick();
    location += motion->GetLocation() * motion->Alpha();
    angles += motion->GetEulerAngles() * motion->Alpha();
  }
  if (applyMode == ApplyMode::Override) {
    thisTransform->SetLocalPosition(location);
    thisTransform->SetLocalEulerAngles(angles);
    return;
  }
  if (!written_ || thisTransform->localPosition() != writtenPosition_) basePosition_ = thisTransform->localPosition();
  if (!written_ || thisTransform->localRotation() != writtenRotation_) baseAngles_ = thisTransform->localEulerAngles();
  thisTransform->SetLocalPosition(basePosition_ + location);
  thisTransform->SetLocalEulerAngles(baseAngles_ + angles);
  written_ = true;
  writtenPosition_ = thisTransform->localPosition();
  writtenRotation_ = thisTransform->localRotation();
}

}  // namespace horde
