/*
 * Sends agents with and without LocalAvoidance across flat floors and measures how close they come
 * to each other. The scene is built inside world.Start, destinations are set afterwards, and the
 * gap is sampled while frames run, since two bodies may overlap only for a moment on the way. The
 * same layout run both ways shows that the spacing comes from avoidance and not from the starting
 * positions.
 */
#include <gtest/gtest.h>

#include "nav_fixture.h"

namespace horde {
namespace {

using test::AddAgent;
using test::AddFloor;
using test::ClosestPair;
using test::Flat;

// 30 agents in a 6 x 5 block, 1.2 m apart, all sent to one point 15 m ahead.
std::vector<PathAgent*> BuildThirty(Scene& s, bool avoidance) {
  AddFloor(s, nullptr, {0, 0, 0}, 40, 40);
  std::vector<PathAgent*> agents;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 6; ++col)
      agents.push_back(AddAgent(s, "Zombie", {-3.0f + 1.2f * col, 0, 12.0f + 1.2f * row}, avoidance));
  // The farthest corner starts about 20 m from the goal (19.8 m back, 3 m aside), so at 2 m/s it
  // needs about 10 s.
  for (PathAgent* a : agents) a->maxSpeed = 2.0f;
  return agents;
}

TEST(AvoidanceTest, ThirtyAgentsWalkingToOnePointKeepApartOnlyWithAvoidance) {
  for (bool avoidance : {true, false}) {
    SCOPED_TRACE(avoidance ? "with avoidance" : "without");
    test::TestWorld world;
    std::vector<PathAgent*> agents;
    world.Start([&](Scene& s) { agents = BuildThirty(s, avoidance); });
    for (PathAgent* a : agents) a->SetDestination({0, 0, -3});
    float closest = 1e9f;
    float nearestToGoal = 1e9f;
    for (int frame = 0; frame < 60 * 15; ++frame) {
      world.Frames(1);
      closest = std::min(closest, ClosestPair(agents));
    }
    // Without this check a crowd that never moved would pass the avoidance case, because it starts
    // 1.2 m apart and the limit is 0.65.
    for (PathAgent* a : agents) nearestToGoal = std::min(nearestToGoal, Flat(a->position(), {0, 0, -3}));
    EXPECT_LT(nearestToGoal, 1.0f) << "the crowd got to the point";
    // Two agents of radius 0.4 touch at 0.8.
    if (avoidance)
      EXPECT_GT(closest, 0.8f - 0.15f);
    else
      EXPECT_LT(closest, 0.2f);
  }
}

TEST(AvoidanceTest, AgentsWithoutAvoidanceAreNeitherPushedNorAvoided) {
  test::TestWorld world;
  PathAgent* player = nullptr;
  PathAgent* zombie = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 20, 20);
    player = AddAgent(s, "Player", {0, 0, 0});
    zombie = AddAgent(s, "Zombie", {0, 0, -5}, true);
  });
  zombie->maxSpeed = 2;
  zombie->SetDestination({0, 0, 5});  // straight through where the player stands
  float closest = 1e9f;
  // The predicate records the gap before it tests for arrival, so the last position counts too.
  world.FramesUntil(
      [&] {
        closest = std::min(closest, Flat(player->position(), zombie->position()));
        return zombie->reachedDestination();
      },
      60 * 10);
  EXPECT_TRUE(zombie->reachedDestination());
  EXPECT_LT(closest, 0.3f) << "the zombie walked through";
  EXPECT_LT(Flat(player->position(), {0, 0, 0}), 1e-3f) << "the player was not pushed";
}

TEST(AvoidanceTest, SwitchingAvoidanceAtRunTimeKeepsThePath) {
  test::TestWorld world;
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 20, 20);
    agent = AddAgent(s, "Zombie", {0, 0, -5}, true);
  });
  agent->maxSpeed = 2;
  agent->SetDestination({0, 0, 5});
  world.Seconds(1.0);
  const float before = agent->remainingDistance();
  agent->GetComponent<LocalAvoidance>()->SetEnabled(false);  // as at an enemy's death
  EXPECT_NEAR(agent->remainingDistance(), before, 0.05f);
  world.Seconds(1.0);
  // A second at 2 m/s shortens the path by up to 2 m; asking for 1 m leaves room for a change of
  // pace.
  EXPECT_LT(agent->remainingDistance(), before - 1.0f) << "still walking its path";
}

}  // namespace
}  // namespace horde
