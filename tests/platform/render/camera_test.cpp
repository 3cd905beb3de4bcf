/*
 * Builds a world with one tagged camera before each test and checks its projection both ways, its
 * view rays, its lookup by tag and its layer mask. Screen points are in pixels with y growing
 * upwards, and their z is the distance along the camera's forward axis. Most checks place a world
 * point relative to the camera's own axes, so the expected pixel follows from the screen size and
 * field of view alone.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "test_world.h"

namespace horde {
namespace {

struct CameraTest : ::testing::Test {
  test::TestWorld world;
  Camera* cam = nullptr;
  void SetUp() override {
    // The size is set on the class, not on one camera. The tests' numbers depend on it: the middle
    // is (360, 640) and the top edge is 1280.
    Camera::SetScreenSize(720, 1280);
    world.Start([&](Scene& s) {
      GameObject* g = s.CreateObject("Main Camera");
      g->tag = "MainCamera";
      // Position and rotation are both away from zero, so a projection that ignored either would
      // miss the expected pixels.
      g->transform().SetPosition({1, 2, -3});
      g->transform().SetRotation(math::Euler(10, 25, 0));
      cam = g->AddComponent<Camera>();
      cam->fieldOfView = 70;
    });
  }
};

TEST_F(CameraTest, PointAheadLandsInTheMiddleAtItsDistance) {
  const Vec3 p = cam->transform().position() + cam->transform().forward() * 7.0f;
  const Vec3 s = cam->WorldToScreenPoint(p);
  EXPECT_NEAR(s.x, 360.0f, 1e-2f);
  EXPECT_NEAR(s.y, 640.0f, 1e-2f);
  EXPECT_NEAR(s.z, 7.0f, 1e-4f);
}

TEST_F(CameraTest, RightAndUpOfTheViewGoRightAndUpOnScreen) {
  const Vec3 ahead = cam->transform().position() + cam->transform().forward() * 5.0f;
  const Vec3 right = cam->WorldToScreenPoint(ahead + cam->transform().right());
  const Vec3 up = cam->WorldToScreenPoint(ahead + cam->transform().up());
  EXPECT_GT(right.x, 360.0f);
  EXPECT_NEAR(right.y, 640.0f, 1e-2f);
  EXPECT_GT(up.y, 640.0f);
  EXPECT_NEAR(up.x, 360.0f, 1e-2f);
  // The top edge of the picture is half the vertical field of view above the forward axis.
  const float t = std::tan(35.0f * math::kDeg2Rad);
  EXPECT_NEAR(cam->WorldToScreenPoint(ahead + cam->transform().up() * (5.0f * t)).y, 1280.0f, 0.1f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  // Two opposite corners, an off-centre pixel and the middle, each at a different depth.
  const Vec3 screens[] = {{0, 0, 2}, {720, 1280, 30}, {100, 900, 0.5f}, {360, 640, 10}};
  for (const Vec3& s : screens) {
    const Vec3 w = cam->ScreenToWorldPoint(s);
    const Vec3 back = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, s.x, 0.01f);
    EXPECT_NEAR(back.y, s.y, 0.01f);
    EXPECT_NEAR(back.z, s.z, 1e-3f);
    // The ray through the same pixel passes through the world point.
    const ScreenRay ray = cam->ScreenPointToRay(Vec2(s));
    const Vec3 toPoint = w - ray.origin;
    // Removes the part of the offset that lies along the ray, leaving the distance from the ray to
    // the point. This is a true projection only for a unit direction, which is checked below.
    const Vec3 offRay = toPoint - ray.direction * glm::dot(toPoint, ray.direction);
    EXPECT_LT(glm::length(offRay), 1e-3f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  }
}

TEST_F(CameraTest, FieldOfViewChangesTakeEffectAtOnce) {
  // One unit up at depth 5 is about 183 pixels above the middle at 70 degrees, and about 107 at
  // 100 degrees.
  const Vec3 p = cam->transform().position() + cam->transform().forward() * 5.0f + cam->transform().up();
  const float before = cam->WorldToScreenPoint(p).y;
  cam->fieldOfView = 100;
  const float after = cam->WorldToScreenPoint(p).y;
  EXPECT_LT(after, before) << "a wider view brings the point toward the middle";
  EXPECT_GT(after, 640.0f);
}

TEST_F(CameraTest, MainFindsTheTaggedCameraAndMasksSelectLayers) {
  EXPECT_EQ(Camera::Main(), cam);
  EXPECT_EQ(Camera::FirstPerson(), nullptr);
  // Only a camera that draws counts: switched off or hidden, it is not the main camera.
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  cam->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), cam);
  cam->gameObject().tag = "FPCamera";
  EXPECT_EQ(Camera::FirstPerson(), cam) << "the tag is read when asked, not remembered";
  EXPECT_EQ(Camera::Main(), nullptr);
  cam->gameObject().tag = "MainCamera";
  cam->cullingMask = 1 << 9;
  EXPECT_TRUE(cam->SeesLayer(9));
  EXPECT_FALSE(cam->SeesLayer(0));
  // Layer 32 is one past the last bit of the 32-bit mask and must be answered with false.
  EXPECT_FALSE(cam->SeesLayer(32));
  // Minus one sets all 32 bits, including the sign bit that stands for layer 31.
  cam->cullingMask = -1;
  EXPECT_TRUE(cam->SeesLayer(31));
}

}  // namespace
}  // namespace horde
