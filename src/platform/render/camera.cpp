/*
 * Turns a camera's transform and lens fields into matrices, and maps points between the world and
 * the picture. WorldToScreenPoint goes through both matrices, while the two screen-to-world calls
 * share ViewDirection, which needs only the field of view and the aspect. Both ways read the
 * picture size from Screen, so they agree only while it stays the same. A camera is found by tag
 * through the render world, which it joins on enable and leaves on disable.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/render/render_world.h"

namespace horde {

HORDE_DEFINE_COMPONENT(Camera)
void Camera::Describe(TypeBuilder<Camera>& b) {
  b.Field("fieldOfView", &Camera::fieldOfView, {.min = 1, .max = 179})
      .Field("nearClipPlane", &Camera::nearClipPlane, {.min = 0.001})
      .Field("farClipPlane", &Camera::farClipPlane, {.min = 0.01})
      .Field("cullingMask", &Camera::cullingMask)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor);
}

namespace {
// Asked for on every hit (damage numbers, coins): the enabled cameras are a handful and listed by
// the render world, where a tag search would walk the whole scene.
Camera* CameraTagged(const char* tag) {
  Engine* e = Engine::Current();
  if (!e || !e->hasScene()) return nullptr;
  // When several enabled cameras share the tag, the first in the list wins.
  for (Camera* c : RenderWorld::Of(e->scene()).cameras())
    if (c->gameObject().tag == tag) return c;
  return nullptr;
}
}  // namespace

void Camera::SetScreenSize(int width, int height) {
  Screen::SetSize(width, height, Screen::pixelsPerPoint());
}
int Camera::ScreenWidth() {
  return Screen::width();
}
int Camera::ScreenHeight() {
  return Screen::height();
}

Camera* Camera::Main() {
  return CameraTagged("MainCamera");
}
Camera* Camera::FirstPerson() {
  return CameraTagged("FPCamera");
}

float Camera::aspect() const {
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Mat4 Camera::ViewMatrix() const {
  return glm::inverse(math::TRS(transform().position(), transform().rotation(), Vec3(1)));
}

Mat4 Camera::ProjectionMatrix() const {
  const float nearZ = std::max(nearClipPlane, 0.001f);
  // Equal planes would divide by zero in the projection, so near 5 with far 2 becomes 5 and 5.01.
  const float farZ = std::max(farClipPlane, nearZ + 0.01f);
  return glm::perspectiveLH_NO(math::Clamp(fieldOfView, 1.0f, 179.0f) * math::kDeg2Rad, aspect(), nearZ, farZ);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = ProjectionMatrix() * view;
  // w equals the view depth and is zero level with the camera, so a tiny value stands in to keep
  // the division finite. Behind the camera x and y come out mirrored; callers can tell by the
  // negative z.
  const float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  return {(clip.x / w * 0.5f + 0.5f) * static_cast<float>(Screen::width()),
          (clip.y / w * 0.5f + 0.5f) * static_cast<float>(Screen::height()), view.z};
}

namespace {
// The view-space direction through a pixel, scaled so that its z is 1.
Vec3 ViewDirection(const Camera& cam, const Vec2& screen) {
  // At 60 degrees t is tan 30, about 0.577: the picture's top edge rises 0.577 for each unit
  // forward.
  const float t = std::tan(math::Clamp(cam.fieldOfView, 1.0f, 179.0f) * math::kDeg2Rad * 0.5f);
  const float nx = screen.x / static_cast<float>(Camera::ScreenWidth()) * 2.0f - 1.0f;
  const float ny = screen.y / static_cast<float>(Camera::ScreenHeight()) * 2.0f - 1.0f;
  return {nx * t * cam.aspect(), ny * t, 1.0f};
}
}  // namespace

ScreenRay Camera::ScreenPointToRay(const Vec2& screen) const {
  const Vec3 d = ViewDirection(*this, screen);
  const Quat rot = transform().rotation();
  ScreenRay ray;
  // d has z 1, so this scaling puts the origin on the near plane for pixels off the centre too.
  ray.origin = transform().position() + rot * (d * nearClipPlane);
  ray.direction = glm::normalize(rot * d);
  return ray;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return transform().position() + transform().rotation() * (ViewDirection(*this, Vec2(screen)) * screen.z);
}

void Camera::OnEnable() {
  RenderWorld::Join(this);
}
void Camera::OnDisable() {
  RenderWorld::Leave(this);
}
Camera::~Camera() {
  RenderWorld::Leave(this);
}

}  // namespace horde
