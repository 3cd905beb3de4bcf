/*
 * Moves one object frame by frame and checks which points its trail keeps. The fixture's scene
 * gives the trail a short life, room for eight points and a half-unit spacing, so that each limit
 * can be reached in a few frames. A move counts only once a frame has run after it, which is why
 * the tests go through Fly or step the world before they read points.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/render/trail_renderer.h"
#include "test_world.h"

namespace horde {
namespace {

struct TrailTest : ::testing::Test {
  test::TestWorld world;
  GameObject* bullet = nullptr;
  TrailRenderer* trail = nullptr;
  void SetUp() override {
    world.Start([&](Scene& s) {
      bullet = s.CreateObject("Bullet");
      trail = bullet->AddComponent<TrailRenderer>();
      trail->time = 0.1f;
      trail->maxPoints = 8;
      trail->minVertexDistance = 0.5f;
    });
  }
  void Fly(int frames, Vec3 step) {
    for (int i = 0; i < frames; ++i) {
      bullet->transform().Translate(step);
      world.Frames(1);
    }
  }
};

TEST_F(TrailTest, PointsFollowTheObjectAndAgeOut) {
  Fly(3, {0, 0, 1});
  EXPECT_EQ(trail->pointCount(), 3);
  EXPECT_EQ(trail->point(trail->pointCount() - 1).position, Vec3(0, 0, 3));
  // The bullet is already here, so it stands still while the old points age past 0.1 seconds.
  bullet->transform().SetPosition({0, 0, 3});
  world.Seconds(0.2);
  EXPECT_LE(trail->pointCount(), 2) << "points older than the trail's time drop off";
}

TEST_F(TrailTest, ShortMovesDragTheNewestPointAndTheRingKeepsTheNewest) {
  Fly(2, {0, 0, 1});
  Fly(3, {0, 0, 0.1f});
  EXPECT_EQ(trail->pointCount(), 3) << "moves shorter than minVertexDistance move the head only";
  EXPECT_NEAR(trail->point(2).position.z, 2.3f, 1e-4f);
  // A long life rules out ageing, so only maxPoints can limit the count below.
  trail->time = 10;
  Fly(20, {0, 0, 1});
  EXPECT_EQ(trail->pointCount(), 8);
  // 2.3 plus 20 steps of 1 gives 22.3: the full ring drops its oldest points, not the newest.
  EXPECT_NEAR(trail->point(7).position.z, 22.3f, 1e-4f);
}

TEST_F(TrailTest, ClearAndReshowForgetWhereTheObjectWas) {
  Fly(3, {0, 0, 1});
  trail->Clear();
  EXPECT_EQ(trail->pointCount(), 0);
  Fly(1, {0, 0, 1});
  EXPECT_EQ(trail->pointCount(), 1);
  bullet->SetActive(false);
  // The jump happens while inactive, so a single point at the new place proves that nothing joins
  // it to the old one.
  bullet->transform().SetPosition({9, 9, 9});
  bullet->SetActive(true);
  world.Frames(1);
  ASSERT_EQ(trail->pointCount(), 1);
  EXPECT_EQ(trail->point(0).position, Vec3(9, 9, 9));
}

}  // namespace
}  // namespace horde
