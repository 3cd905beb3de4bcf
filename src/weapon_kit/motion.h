#pragma once
// A procedural motion: every late frame its applier asks it to Tick (set the targets of its two
// springs) and then for its location and rotation, which the applier weighs by Alpha and sums.
#include <string>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "weapon_kit/motion_spring.h"

namespace horde {

class MotionApplier;

class Motion : public Component {
  HORDE_COMPONENT(Motion, Component)
 public:
  float alpha = 1.0f;
  Handle<MotionApplier> motionApplier;

  // At creation: subscribe to the given applier, or to the one on this object.
  void OnCreate() override;
  virtual void Tick() = 0;
  // Each call advances its spring by one frame; zero while the motion's data is missing.
  virtual Vec3 GetLocation();
  virtual Vec3 GetEulerAngles();

  float Alpha() const { return alpha; }

  Spring springLocation;
  Spring springRotation;

 protected:
  Motion() = default;
  // The spring settings of the data in use, or null when it is missing.
  virtual const SpringSettings* LocationSpringSettings() const = 0;
  virtual const SpringSettings* RotationSpringSettings() const = 0;
  // Logs once that this motion's references are missing; answers whether they are.
  bool MissingReferences(bool missing);

 private:
  bool reportedMissing_ = false;
};

}  // namespace horde
