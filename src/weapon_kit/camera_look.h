#pragma once
// On the view camera's object: turns the character's body left and right and the camera up and
// down from the character's look input, late in the frame after the character's own step. Only the
// pitch is limited here; the player controller keeps the turning inside a stage's limits.
#include "platform/core/component.h"
#include "platform/math/math.h"

namespace horde {

class CharacterBehaviour;

class CameraLook : public Component {
  HORDE_COMPONENT(CameraLook, Component)
 public:
  Vec2 sensitivity{1, 1};
  Vec2 yClamp{-60, 60};  // pitch limits in degrees
  Vec2 XClamp{-60, 60};  // not read
  bool smooth = false;
  float interpolationSpeed = 25.0f;
  Handle<CharacterBehaviour> playerCharacter;
  Quat rotationCharacter{1, 0, 0, 0};
  Quat rotationCamera{1, 0, 0, 0};

  // At first active every object exists, so the character can be found.
  void OnStart() override;
  void OnLateUpdate() override;

  // Limits the pitch of a rotation about the sideways axis to yClamp.
  Quat ClampRotationAroundXAxis(Quat q) const;
};

}  // namespace horde
