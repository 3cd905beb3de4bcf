/*
 * Shared machinery of the procedural motions: joining an applier at creation, then easing two
 * springs with whatever settings the derived motion currently supplies.
 */
#include "weapon_kit/motion.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "weapon_kit/motion_applier.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Motion)
void Motion::Describe(TypeBuilder<Motion>& b) {
  b.Field("alpha", &Motion::alpha).Field("motionApplier", &Motion::motionApplier);
}

void Motion::OnCreate() {
  // An applier set in the scene data wins over one on this object. With neither, the motion is
  // subscribed nowhere.
  if (!motionApplier) motionApplier = Handle<MotionApplier>(GetComponent<MotionApplier>());
  if (MotionApplier* applier = motionApplier.Get()) applier->Subscribe(this);
}

// Settings are copied in on each call, so a change of stance takes effect at once while the spring
// itself carries on. Without settings it is not advanced.
static Vec3 Follow(Spring& spring, const SpringSettings* settings) {
  if (!settings) return {0, 0, 0};
  spring.settings = *settings;
  return spring.Evaluate(Time::deltaTime());
}

Vec3 Motion::GetLocation() {
  return Follow(springLocation, LocationSpringSettings());
}
Vec3 Motion::GetEulerAngles() {
  return Follow(springRotation, RotationSpringSettings());
}

// Finding the references again rearms the warning: missing, missing, found, missing logs twice.
bool Motion::MissingReferences(bool missing) {
  if (missing && !reportedMissing_) {
    reportedMissing_ = true;
    Log::Warn(GetType().name + " on " + gameObject().name + " has missing references");
  }
  if (!missing) reportedMissing_ = false;
  return missing;
}

}  // namespace horde
