#pragma once
// A view into the scene. Cameras draw in rising `depth` order, each only the layers in its culling
// mask; a first-person camera (tagged "FPCamera") clears depth only and draws the gun over the
// world camera's picture (tagged "MainCamera", the view camera). The field of view is vertical, in
// degrees, and may change every frame. Screen points are pixels, origin bottom left, y up.
#include "platform/core/component.h"
#include "platform/render/render_world.h"
#include "platform/ui/screen_projector.h"

namespace horde {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

}  // namespace horde

HORDE_ENUM(horde::CameraClearFlags, {{"Skybox", 0}, {"SolidColor", 1}, {"Depth", 2}, {"Nothing", 3}})

namespace horde {

class Camera : public Component, public ScreenProjector {
  HORDE_COMPONENT(Camera, Component)
 public:
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.1f;
  float farClipPlane = 150.0f;
  int cullingMask = -1;
  float depth = 0.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.17f, 0.27f, 1.0f};

  // x, y in pixels; z the distance in front of the camera along its forward axis.
  Vec3 WorldToScreenPoint(const Vec3& world) const override;
  ScreenRay ScreenPointToRay(const Vec2& screen) const override;
  ScreenRay ScreenPointToRay(const Vec3& screen) const { return ScreenPointToRay(Vec2(screen)); }
  // The world point at distance screen.z in front of the camera under the pixel (x, y).
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;

  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }
  int pixelWidth() const { return ScreenWidth(); }
  int pixelHeight() const { return ScreenHeight(); }
  float aspect() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;

  // The size of the picture every camera draws into: the window's drawable size, the offscreen
  // target, or the virtual screen of a headless run (the one Screen size the canvas and the
  // pointer share). The window code and the renderer keep it current.
  static void SetScreenSize(int width, int height);
  static int ScreenWidth();
  static int ScreenHeight();

  // The enabled camera of the object tagged "MainCamera" (or "FPCamera") in the current scene.
  static Camera* Main();
  static Camera* FirstPerson();

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

  RenderSlot renderSlot;
};

}  // namespace horde
