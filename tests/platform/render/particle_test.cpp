/*
 * Drives a particle effect and its child through play, stop, hide and show, and checks particle
 * counts and positions after simulated time. Play only asks for emission: the particles appear
 * when the world next advances, so the tests run frames before counting. Lifetimes and durations
 * are game time, which the time scale can halt.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/render/particle_system.h"
#include "test_world.h"

namespace horde {
namespace {

// A parent bursting 10 particles that live 0.5 s, with a child bursting 3 that live 1 s. Equal
// range ends make the lifetimes exact, and neither plays by itself, so each test decides when an
// effect starts.
struct ParticleTest : ::testing::Test {
  test::TestWorld world;
  GameObject* root = nullptr;
  ParticleSystem* burst = nullptr;
  ParticleSystem* child = nullptr;

  void SetUp() override {
    world.Start([&](Scene& s) {
      root = s.CreateObject("Blood");
      burst = root->AddComponent<ParticleSystem>();
      burst->playOnAwake = false;
      burst->burstCount = 10;
      burst->maxParticles = 16;
      burst->startLifetime = {0.5f, 0.5f};
      GameObject* c = s.CreateObject("Drops", root);
      child = c->AddComponent<ParticleSystem>();
      child->playOnAwake = false;
      child->burstCount = 3;
      child->startLifetime = {1.0f, 1.0f};
    });
  }
};

TEST_F(ParticleTest, PlayReachesChildrenAndParticlesDieAfterTheirLifetime) {
  // Shorter than either lifetime, so whether an effect still counts as playing depends on its
  // living particles.
  burst->duration = child->duration = 0.2f;
  burst->Play();
  EXPECT_TRUE(burst->isPlaying());
  world.Frames(1);
  EXPECT_EQ(burst->particleCount(), 10);
  EXPECT_EQ(child->particleCount(), 3);
  world.Seconds(0.6);
  EXPECT_EQ(burst->particleCount(), 0);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_EQ(child->particleCount(), 3) << "the child's particles live a full second";
  // About 1.1 s have now passed, beyond the child's lifetime of 1 s.
  world.Seconds(0.5);
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleTest, ThePoolNeverGrowsPastMaxParticles) {
  burst->burstCount = 40;
  burst->Play(false);
  world.Frames(1);
  EXPECT_EQ(burst->particleCount(), 16);
  EXPECT_EQ(child->particleCount(), 0) << "Play(false) leaves the children alone";
}

TEST_F(ParticleTest, AnEffectMovedAfterPlayBurstsWhereItEndsUp) {
  // The effect pools show an object (which plays it) and then move it in the same frame.
  burst->Play();
  root->transform().SetPosition({5, 1, 8});
  // The second Play restarts the pending burst instead of adding to it. Since the burst waits for
  // the frame, it starts from the new position and not from where the first Play happened.
  burst->Play();
  world.Frames(1);
  ASSERT_EQ(burst->particleCount(), 10) << "two plays in one frame make one burst";
  for (int i = 0; i < burst->particleCount(); ++i)
    EXPECT_LT(math::Distance(burst->particles()[i].position, Vec3(5, 1, 8)), 0.5f);
}

TEST_F(ParticleTest, GameTimeDrivesParticlesAndStopLetsThemFinish) {
  burst->Play();
  world.Frames(1);
  Time::SetTimeScale(0);
  // Four times the particles' lifetime, so they would be gone if they aged in real time.
  world.Seconds(2);
  EXPECT_EQ(burst->particleCount(), 10) << "particles stand still at time scale 0";
  // The scale is global and has to be put back.
  Time::SetTimeScale(1);
  burst->Stop();
  EXPECT_FALSE(burst->isEmitting());
  EXPECT_EQ(burst->particleCount(), 10);
  // A plain Stop only ends emission; this form also removes the living particles.
  burst->Stop(true, true);
  EXPECT_EQ(burst->particleCount(), 0);
}

TEST_F(ParticleTest, HidingClearsAndShowingPlaysOnAwake) {
  burst->playOnAwake = true;
  burst->Play();
  world.Frames(1);
  root->SetActive(false);
  EXPECT_EQ(burst->particleCount(), 0);
  root->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(burst->particleCount(), 10);
  EXPECT_EQ(child->particleCount(), 0) << "the child does not play on awake";
}

TEST_F(ParticleTest, ContinuousEmissionFollowsTheRateAndLoops) {
  // With no burst, a lifetime of 5 s and room for 100, the count is purely what the rate gave: 20
  // per second for one second. Without looping, emission would end after 0.25 s, at about 5.
  burst->burstCount = 0;
  burst->rateOverTime = 20;
  burst->maxParticles = 100;
  burst->startLifetime = {5, 5};
  burst->looping = true;
  burst->duration = 0.25f;
  burst->Play(false);
  world.Seconds(1.0);
  EXPECT_NEAR(burst->particleCount(), 20, 1);
  EXPECT_TRUE(burst->isEmitting()) << "looping keeps emitting past one duration";
}

TEST_F(ParticleTest, GravityPullsParticlesDown) {
  // No starting speed and no drag, so gravity alone moves the particle: 9.81 x 0.25 / 2 is about
  // 1.23. The 2 s lifetime keeps it alive until it is measured.
  burst->startSpeed = {0, 0};
  burst->gravityModifier = 1;
  burst->drag = 0;
  burst->startLifetime = {2, 2};
  burst->Play(false);
  world.Seconds(0.5);
  ASSERT_GT(burst->particleCount(), 0);
  // About g t^2 / 2 after half a second (semi-implicit steps fall a touch faster).
  EXPECT_NEAR(burst->particles()[0].position.y, -1.23f, 0.1f);
}

}  // namespace
}  // namespace horde
