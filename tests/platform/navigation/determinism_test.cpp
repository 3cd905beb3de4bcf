/*
 * Runs one crowd twice, each time in a fresh world, and requires the end states to match bit for
 * bit.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "nav_fixture.h"

namespace horde {
namespace {

// Positions and facings of a crowd with avoidance, walking between obstacles, after 10 s.
std::vector<float> RunCrowd() {
  test::TestWorld world;
  std::vector<PathAgent*> agents;
  world.Start([&](Scene& s) {
    test::AddFloor(s, nullptr, {0, 0, 0}, 40, 40);
    for (float x : {-8.0f, 8.0f})
      for (float z : {4.0f, 10.0f}) test::AddObstacle(s, nullptr, {x, 0, z}, {2, 2, 2});
    // The first 35 agents stand in a row from x = -12 to 11.8; the last five start a second row 1
    // m behind.
    for (int i = 0; i < 40; ++i)
      agents.push_back(test::AddAgent(
          s, "Zombie", {-12.0f + 0.7f * static_cast<float>(i % 35), 0, 15.0f + static_cast<float>(i / 35)}, true));
  });
  for (size_t i = 0; i < agents.size(); ++i) {
    // Speeds cycle from 1.0 to 1.3, so agents catch up with one another and avoidance has work to
    // do.
    agents[i]->maxSpeed = 1.0f + 0.05f * static_cast<float>(i % 7);
    agents[i]->SetDestination({0, 0, 2.5f});
  }
  world.Seconds(10.0);
  std::vector<float> state;
  for (PathAgent* a : agents) {
    const Vec3 p = a->position();
    const Vec3 f = a->forward();
    state.insert(state.end(), {p.x, p.y, p.z, f.x, f.z});
  }
  return state;
}

TEST(NavigationDeterminismTest, SameInputsReplayExactly) {
  const std::vector<float> first = RunCrowd();
  const std::vector<float> second = RunCrowd();
  // The sizes must agree first, because memcmp reads first.size() floats from both buffers.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace horde
