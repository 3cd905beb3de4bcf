/*
 * Turns look input into two rotations each late update: yaw goes to the character's body and pitch
 * to this object's transform. The smooth branch eases both toward the targets kept in
 * rotationCharacter and rotationCamera; the other applies the frame's turn straight to the
 * transforms. OnStart takes the targets from the rotations the objects begin with, and with no
 * character nothing turns.
 */
#include "weapon_kit/camera_look.h"

#include <cmath>

#include "platform/core/time.h"
#include "weapon_kit/character_behaviour.h"
#include "weapon_kit/service_locator.h"

namespace horde {

HORDE_DEFINE_COMPONENT(CameraLook)
void CameraLook::Describe(TypeBuilder<CameraLook>& b) {
  b.Field("sensitivity", &CameraLook::sensitivity)
      .Field("yClamp", &CameraLook::yClamp)
      .Field("XClamp", &CameraLook::XClamp)
      .Field("smooth", &CameraLook::smooth)
      .Field("interpolationSpeed", &CameraLook::interpolationSpeed, {.min = 0.0});
}

void CameraLook::OnStart() {
  CharacterBehaviour* character = ServiceLocator::Of(scene()).GameMode().GetPlayerCharacter();
  playerCharacter = Handle<CharacterBehaviour>(character);
  if (character) rotationCharacter = character->transform().localRotation();
  rotationCamera = transform().localRotation();
}

void CameraLook::OnLateUpdate() {
  CharacterBehaviour* character = playerCharacter.Get();
  if (!character) return;
  // With the cursor free the input counts as zero, so a smoothed turn can still settle.
  const Vec2 input = character->IsCursorLocked() ? character->GetInputLook() : Vec2(0, 0);
  const Quat yaw = math::AngleAxis(input.x * sensitivity.x, math::kUp);
  const Quat pitch = math::AngleAxis(-input.y * sensitivity.y, math::kRight);

  // Clamped as it accumulates; otherwise a push past the limit would have to be undone before the
  // view moved back.
  rotationCamera = ClampRotationAroundXAxis(rotationCamera * pitch);
  rotationCharacter = rotationCharacter * yaw;

  Transform& body = character->transform();
  if (smooth) {
    const float t = Time::deltaTime() * interpolationSpeed;
    transform().SetLocalRotation(ClampRotationAroundXAxis(math::Slerp(transform().localRotation(), rotationCamera, t)));
    body.SetRotation(math::Slerp(body.rotation(), rotationCharacter, t));
  } else {
    transform().SetLocalRotation(ClampRotationAroundXAxis(transform().localRotation() * pitch));
    body.SetRotation(body.rotation() * yaw);
  }
}

Quat CameraLook::ClampRotationAroundXAxis(Quat q) const {
  if (std::fabs(q.w) < 1e-6f) return q;  // a half-turn has no pitch to read
  // With w divided out, x is the tangent of half the pitch. For 80 degrees against a limit of 60,
  // x is 0.839, atan and doubling give 80, the clamp leaves 60, and x becomes tan 30, or 0.577.
  q.x /= q.w;
  q.y /= q.w;
  q.z /= q.w;
  q.w = 1.0f;
  float pitch = 2.0f * math::kRad2Deg * std::atan(q.x);
  pitch = math::Clamp(pitch, yClamp.x, yClamp.y);
  q.x = std::tan(0.5f * math::kDeg2Rad * pitch);
  return glm::normalize(q);
}

}  // namespace horde
