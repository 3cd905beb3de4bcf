// A kinematic body moved by its transform pushes and carries dynamic bodies with the velocity of
// its move: a crate on a turning platform turns with it, one on a sliding platform slides along.
#include "physics_fixture.h"
#include "platform/core/time.h"

namespace horde::test {
namespace {

using KinematicCarry = PhysicsTest;

// Turns its object about y and moves it along x at fixed rates, as an animation would.
class Drive : public Component {
  HORDE_COMPONENT(Drive, Component)
 public:
  float degreesPerSecond = 0;
  float metresPerSecond = 0;
  void OnUpdate() override {
    const float dt = Time::deltaTime();
    transform().Rotate({0, degreesPerSecond * dt, 0});
    transform().Translate({metresPerSecond * dt, 0, 0});
  }
};
HORDE_DEFINE_COMPONENT(Drive)
void Drive::Describe(TypeBuilder<Drive>&) {}

TEST_F(KinematicCarry, ACrateRidesItsPlatform) {
  struct Case {
    const char* name;
    float degreesPerSecond, metresPerSecond;
    Vec3 crateAt;  // where the crate starts, resting on the platform
  };
  const Case cases[] = {
      {"turning", 45, 0, {2, 0.75f, 0}},
      {"sliding", 0, 1, {0, 0.75f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    GameObject* platform = nullptr;
    GameObject* crate = nullptr;
    w.Start([&](Scene& s) {
      platform = Box(s, "Platform", {0, 0, 0}, {6, 0.5f, 6});
      AddBody(platform, true);
      auto* d = platform->AddComponent<Drive>();
      d->degreesPerSecond = c.degreesPerSecond;
      d->metresPerSecond = c.metresPerSecond;
      crate = Box(s, "Crate", c.crateAt, {0.5f, 0.5f, 0.5f});
      AddBody(crate, false, true, false, 1.0f);
    });
    w.Seconds(2.0);
    const Vec3 at = crate->transform().position();
    // Carried, it goes most of the way the platform went (friction lets it lag a little while it
    // gathers speed); a platform that only teleported would leave it where it was.
    const float platformTurn = c.degreesPerSecond * 2.0f;
    const float crateTurn = glm::degrees(std::atan2(c.crateAt.z, c.crateAt.x) - std::atan2(at.z, at.x));
    EXPECT_NEAR(crateTurn, platformTurn * 0.85f, platformTurn * 0.15f + 0.5f);
    const float platformTravel = c.metresPerSecond * 2.0f;
    const float crateTravel = glm::length(Vec3(at.x, 0, at.z)) - glm::length(Vec3(c.crateAt.x, 0, c.crateAt.z));
    EXPECT_NEAR(crateTravel, platformTravel * 0.85f, platformTravel * 0.15f + 0.1f);
    EXPECT_NEAR(at.y, 0.5f, 0.1f);
  }
}

}  // namespace
}  // namespace horde::test
