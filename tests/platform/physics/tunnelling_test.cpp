// Fast projectiles against thin body parts: the first contact is reported in the step that
// crosses the surface, at the surface, every time.
#include <cmath>

#include "physics_fixture.h"

namespace horde::test {
namespace {

// A case label for whichever part is hit. Static means the part gets no body at all; the other two
// differ in the kinematic flag given to AddBody.
enum class Target { Static, Kinematic, Dynamic };
const char* Name(Target t) {
  return t == Target::Static ? "static" : t == Target::Kinematic ? "kinematic" : "dynamic";
}

using Tunnelling = PhysicsTest;

// Runs 5 speeds x 3 thicknesses x 3 targets x 5 phases, 225 cases, each in a world of its own so
// that no contact carries over.
TEST_F(Tunnelling, FastProjectilesReportTheirFirstContactOnTheSurfaceInTheCrossingStep) {
  constexpr float kRadius = 0.03f;
  constexpr float kDt = 1.0f / 60.0f;
  constexpr float kPlateZ = 5.0f;
  const float speeds[] = {50, 100, 200, 400, 800};
  const float thicknesses[] = {0.1f, 0.2f, 0.5f};
  const Target targets[] = {Target::Static, Target::Kinematic, Target::Dynamic};
  constexpr int kPhases = 5;  // where in a step the surface is crossed
  for (float speed : speeds)
    for (float thickness : thicknesses)
      for (Target target : targets)
        for (int phase = 0; phase < kPhases; ++phase) {
          SCOPED_TRACE(testing::Message()
                       << speed << " u/s, " << thickness << " thick, " << Name(target) << ", phase " << phase);
          // Declared before the world because the recorders keep a pointer to it and must not
          // outlive it.
          std::vector<Event> events;
          TestWorld w;
          StepCounter steps;
          // The counter is static, so it would otherwise carry on from the previous case and the
          // step comparison below would fail.
          StepCounter::steps = 0;
          w.engine().AddSystem(&steps);
          const float step = speed * kDt;
          // Phases put the start 0.1, 0.3, 0.5, 0.7 or 0.9 of a step further back. At 50 u/s and
          // 0.1 thick, phase 0 has 5.303 to travel in steps of 0.833, which is 6.36 steps, so
          // contact is due in step 7; phase 4 needs 7.16 and is due in step 8.
          const float startZ = -step * ((static_cast<float>(phase) + 0.5f) / kPhases) - 0.3f;
          w.Start([&](Scene& s) {
            GameObject* part = Box(s, "Part", {0.05f, 0, kPlateZ}, {0.4f, 0.6f, thickness}, 17);
            if (target != Target::Static) AddBody(part, target == Target::Kinematic, false);
            Record(part, events);
            GameObject* shot = Ball(s, "Shot", {0, 0, startZ}, kRadius, 15);
            Rigidbody* rb = AddBody(shot, false, false, true, 0.01f);
            rb->SetVelocity({0, 0, speed});
            Record(shot, events);
          });
          const float front = kPlateZ - thickness / 2;
          // The step whose sweep first reaches the surface.
          const long long crossing = static_cast<long long>(std::ceil((front - kRadius - startZ) / step - 1e-4f));
          // The 20 extra frames give a repeated enter event time to show up in the counts. Steps
          // are passed as frames, so this relies on one physics step per frame.
          w.Frames(static_cast<int>(crossing) + 20);
          // Comes before the ASSERTs, which can leave the test early while the engine still holds
          // the local counter.
          w.engine().RemoveSystem(&steps);
          ASSERT_EQ(Count(events, "enter", "Shot", "Part"), 1);
          ASSERT_EQ(Count(events, "enter", "Part", "Shot"), 1);
          const Event* onShot = First(events, "enter", "Shot");
          const Event* onPart = First(events, "enter", "Part");
          EXPECT_EQ(onShot->step, crossing);
          EXPECT_NEAR(onShot->point.z, front, 2e-3f);
          EXPECT_NEAR(onShot->point.x, 0.0f, 2e-3f);
          EXPECT_NEAR(onShot->point.y, 0.0f, 2e-3f);
          EXPECT_NEAR(onShot->normal.z, -1.0f, 1e-3f);  // from the part toward the shot
          EXPECT_NEAR(onPart->normal.z, 1.0f, 1e-3f);
        }
}

// One step at 400 u/s covers 6.67 units, enough to jump from 0 past the part's back face at 5.1.
// The sweep has to leave the ball touching the front face at 4.9, its centre one radius short.
TEST_F(Tunnelling, AContinuousBodyStopsAtTheSurfaceAndPushesADynamicTarget) {
  GameObject* shot = nullptr;
  GameObject* part = nullptr;
  world.Start([&](Scene& s) {
    part = Box(s, "Part", {0, 0, 5}, {0.4f, 0.4f, 0.2f});
    AddBody(part, false, false, false, 1.0f);
    shot = Ball(s, "Shot", {0, 0, 0}, 0.03f);
    AddBody(shot, false, false, true, 0.05f)->SetVelocity({0, 0, 400});
  });
  world.Frames(1);
  EXPECT_NEAR(shot->transform().position().z, 4.9f - 0.03f, 2e-3f);
  EXPECT_NEAR(shot->GetComponent<Rigidbody>()->velocity().z, 0.0f, 1e-3f);
  world.Frames(10);
  EXPECT_GT(part->GetComponent<Rigidbody>()->velocity().z, 1.0f);  // 0.05 x 400 of momentum
  EXPECT_GT(part->transform().position().z, 5.1f);
}

}  // namespace
}  // namespace horde::test
