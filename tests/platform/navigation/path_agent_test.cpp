/*
 * Walks agents over small levels and checks what they report on the way: remaining distance,
 * arrival, velocity, facing and their place on the mesh. A test builds its level inside
 * world.Start, sets speed and destination on the agent, then runs frames and compares positions.
 * Where something must hold during the whole walk, the predicate given to FramesUntil records it
 * in captured locals and returns whether the agent has arrived. Distances read straight after
 * SetDestination, with no frame run between, must already describe the new path.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nav_fixture.h"
#include "platform/core/time.h"

namespace horde {
namespace {

using test::AddAgent;
using test::AddFloor;
using test::AddObstacle;
using test::Flat;

// The walkable rim of a floor 10 wide: 5 less the agent radius (0.4) and the ledge cell (0.2).
constexpr float kRim = 4.4f;

// GoogleTest makes a new fixture object for each test, so no agents or floors carry over from one
// to the next.
struct PathAgentTest : ::testing::Test {
  test::TestWorld world;
};

// A wall across a 30 x 30 floor at z = 0 from x = -15 to x = 8; the way round is past x = 8.
void BuildWallLevel(Scene& s) {
  AddFloor(s, nullptr, {0, 0, 0}, 30, 30);
  AddObstacle(s, nullptr, {-3.5f, 0, 0}, {23, 2, 0.4f});
}

TEST_F(PathAgentTest, ReachesDestinationAroundObstaclesAndReportsReachedWithinEndDistance) {
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 30, 30);
    // The boxes leave gaps 2 m wide, for example from x = -1 to 1, which an agent of radius 0.4
    // fits through; the block behind them then covers x = -3 to 3 and forces a second detour.
    for (float x : {-6.0f, -2.0f, 2.0f, 6.0f}) AddObstacle(s, nullptr, {x, 0, 0}, {2, 2, 2});
    AddObstacle(s, nullptr, {0, 0, 5}, {6, 2, 1});
    agent = AddAgent(s, "Walker", {0.5f, 0, -10});
  });
  agent->maxSpeed = 3;
  agent->endReachedDistance = 0.3f;
  const Vec3 goal{0, 0, 10};
  agent->SetDestination(goal);
  EXPECT_FALSE(agent->reachedDestination());
  bool touchedObstacle = false;
  const bool reached = world.FramesUntil(
      [&] {
        const Vec3 p = agent->position();
        // Inside a footprint of the 2 x 2 boxes or the 6 x 1 block (the agent's middle point).
        for (float x : {-6.0f, -2.0f, 2.0f, 6.0f})
          if (std::fabs(p.x - x) < 1 && std::fabs(p.z) < 1) touchedObstacle = true;
        // Half the block's size on each axis: 3 along x and 0.5 along z around its centre at z =
        // 5.
        if (std::fabs(p.x) < 3 && std::fabs(p.z - 5) < 0.5f) touchedObstacle = true;
        return agent->reachedDestination();
      },
      60 * 20);
  ASSERT_TRUE(reached);
  EXPECT_FALSE(touchedObstacle);
  EXPECT_LE(agent->remainingDistance(), 0.3f);
  EXPECT_LE(Flat(agent->position(), goal), 0.3f + 1e-3f);
  EXPECT_NEAR(agent->position().y, 0.0f, 0.15f) << "stands on the floor";
}

TEST_F(PathAgentTest, RemainingDistanceIsThePathLengthAndShrinksAlongIt) {
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    BuildWallLevel(s);
    agent = AddAgent(s, "Walker", {0, 0, -6});
  });
  agent->maxSpeed = 3;
  agent->SetDestination({0, 0, 6});
  // Straight through the wall would be 12; the shortest way round its end at x = 8 is at least 20.
  const float planned = agent->remainingDistance();
  // From (0, -6) to the wall's end at (8, 0) is 10 m, and the same again to (0, 6). The agent's
  // radius pushes the real corner outwards, which the upper limit of 23 allows for.
  EXPECT_GE(planned, 20.0f);
  EXPECT_LE(planned, 23.0f);

  float previous = planned;
  float travelled = 0;
  Vec3 last = agent->position();
  bool grew = false, driftedFromPath = false;
  world.FramesUntil(
      [&] {
        const float now = agent->remainingDistance();
        travelled += glm::length(agent->position() - last);
        last = agent->position();
        // Two centimetres of slack cover small corrections between frames; a larger rise would
        // mean the agent went backwards or took a longer path.
        if (now > previous + 0.02f) grew = true;
        // What was walked plus what is left should equal the plan. For a plan of 21 m the sum may
        // be off by 1.68 m, enough for rounded corners but not for a shortcut through the wall.
        if (std::fabs(travelled + now - planned) > 0.08f * planned) driftedFromPath = true;
        previous = now;
        return agent->reachedDestination();
      },
      60 * 20);
  EXPECT_FALSE(grew);
  EXPECT_FALSE(driftedFromPath) << "travelled + remaining stays the planned length";
  EXPECT_LE(previous, agent->endReachedDistance);
}

TEST_F(PathAgentTest, NoDestinationMeansNoPath) {
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 10, 10);
    agent = AddAgent(s, "Idle", {0, 0, 0});
  });
  world.Frames(2);
  EXPECT_FALSE(agent->hasDestination());
  EXPECT_FALSE(agent->reachedDestination());
  // Infinity rather than 0, so code that tests for a small remaining distance does not take an
  // idle agent for one that has arrived.
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));
  agent->SetDestination({3, 0, 0});
  EXPECT_NEAR(agent->remainingDistance(), 3.0f, 0.05f);
  // A destination that is not finite clears the valid one set just before instead of leaving the
  // agent on its old path.
  agent->SetDestination(Vec3{INFINITY, 0, 0});
  EXPECT_FALSE(agent->hasDestination());
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));
}

struct StopCase {
  const char* name;
  void (*stop)(PathAgent&);
  void (*resume)(PathAgent&);
  bool answersWhileStopped = true;  // a disabled agent has left the navigation until re-enabled
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class StopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopTest, StopsWhereItIsKeepsItsPathAndResumes) {
  test::TestWorld world;
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 40, 40);
    agent = AddAgent(s, "Walker", {0, 0, -15});
  });
  agent->maxSpeed = 3.5f;
  agent->acceleration = 8;  // braking on its own would take 3.5^2 / 16 = 0.77 m
  agent->SetDestination({0, 0, 15});
  world.Seconds(1.5);
  // Reaching 3.5 m/s at 8 m/s² takes about 0.44 s, so 1.5 s is ample. Were the agent still slow
  // here, the small drift allowed below would prove nothing.
  ASSERT_GT(glm::length(agent->velocity()), 3.0f) << "walking at full speed before the stop";
  GetParam().stop(*agent);
  const Vec3 stoppedAt = agent->position();
  const float remaining = agent->remainingDistance();
  world.Seconds(1.0);
  // Far less than the 0.77 m of normal braking, so the stop has to cut the speed at once.
  EXPECT_LT(glm::length(agent->position() - stoppedAt), 0.05f);
  EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
  if (GetParam().answersWhileStopped) {
    EXPECT_NEAR(agent->remainingDistance(), remaining, 0.05f) << "the path is kept";
  }
  EXPECT_FALSE(agent->reachedDestination());
  GetParam().resume(*agent);
  world.Seconds(1.0);
  // No new destination is given: the agent must go on by itself, and speeding up again still
  // leaves time for well over 1 m.
  EXPECT_GT(glm::length(agent->position() - stoppedAt), 1.0f);
}

// Captureless lambdas convert to the plain function pointers of StopCase. The first case must put
// back the 3.5 that the test sets, and the last lambda turns the case names into test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, StopTest,
                         ::testing::Values(StopCase{"ZeroMaxSpeed", [](PathAgent& a) { a.maxSpeed = 0; },
                                                    [](PathAgent& a) { a.maxSpeed = 3.5f; }},
                                           StopCase{"StoppedFlag", [](PathAgent& a) { a.isStopped = true; },
                                                    [](PathAgent& a) { a.isStopped = false; }},
                                           StopCase{"CannotMove", [](PathAgent& a) { a.canMove = false; },
                                                    [](PathAgent& a) { a.canMove = true; }},
                                           StopCase{"Disabled", [](PathAgent& a) { a.SetEnabled(false); },
                                                    [](PathAgent& a) { a.SetEnabled(true); }, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathAgentTest, NewDestinationMidwayReplansAtOnce) {
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 30, 30);
    agent = AddAgent(s, "Walker", {0, 0, -10});
  });
  agent->maxSpeed = 3;
  const Vec3 first{0, 0, 10};
  agent->SetDestination(first);
  world.Seconds(2.0);
  // Level with the agent, so the new path is a straight 10 m to the side. At least 14 m of the old
  // path is left after 2 s at 3 m/s, so a stale answer would show.
  const Vec3 second{-10, 0, agent->position().z};
  agent->SetDestination(second);
  EXPECT_NEAR(agent->remainingDistance(), Flat(agent->position(), second), 0.05f) << "answers for the new path";
  ASSERT_TRUE(world.FramesUntil([&] { return agent->reachedDestination(); }, 60 * 10));
  EXPECT_LE(Flat(agent->position(), second), agent->endReachedDistance + 1e-3f);
}

TEST_F(PathAgentTest, RotationSwitchDecidesWhetherASidewaysDashTurnsTheBody) {
  for (bool rotate : {false, true}) {
    SCOPED_TRACE(rotate ? "rotation on" : "rotation off");
    // A world of its own for each pass, so the second starts from the same place and facing as the
    // first.
    test::TestWorld w;
    PathAgent* agent = nullptr;
    w.Start([&](Scene& s) {
      AddFloor(s, nullptr, {0, 0, 0}, 20, 20);
      agent = AddAgent(s, "Boss", {0, 0, 0});
    });
    w.Frames(1);
    // The fast boss's dodge: 1.5 to the side and a little ahead, at sprint settings.
    agent->maxSpeed = 20;
    agent->acceleration = 50;
    agent->rotationSpeed = 1000;
    agent->enableRotation = rotate;
    agent->SetDestination(agent->transform().TransformPoint({1.5f, 0, 0.55f}));
    float turned = 0;
    w.FramesUntil(
        [&] {
          // Keeps the largest turn of the whole dash. The target lies about 70 degrees off the
          // forward axis (1.5 aside, 0.55 ahead), so a body that turns passes 45 well before the
          // end.
          turned = std::max(turned, math::Angle(agent->forward(), math::kForward));
          return agent->reachedDestination();
        },
        60);
    EXPECT_NEAR(agent->position().x, 1.5f, agent->endReachedDistance + 0.05f);
    if (rotate)
      EXPECT_GT(turned, 45.0f);
    else
      EXPECT_LT(turned, 0.5f);
  }
}

TEST_F(PathAgentTest, DestinationOffTheMeshGoesToTheNearestPointAndCountsAsReached) {
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 10, 10);
    agent = AddAgent(s, "Walker", {0, 0, 0});
  });
  agent->maxSpeed = 3;
  agent->SetDestination({20, 3, 0});  // beyond the floor's edge at x = 5, and above it
  Vec3 nearest;
  ASSERT_TRUE(world.scene().System<NavigationWorld>().NearestPoint({20, 3, 0}, nearest));
  EXPECT_NEAR(nearest.x, kRim, 0.15f);
  ASSERT_TRUE(world.FramesUntil([&] { return agent->reachedDestination(); }, 60 * 10));
  // Measured to the nearest mesh point, as the requested one stays more than 15 m away.
  EXPECT_LE(Flat(agent->position(), nearest), agent->endReachedDistance + 1e-3f);
}

TEST_F(PathAgentTest, UnreachableDestinationIsAPartialPathThatNeverCountsAsReached) {
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 10, 10);
    AddFloor(s, nullptr, {20, 0, 0}, 10, 10);  // an island with a 10 m gap
    agent = AddAgent(s, "Walker", {0, 0, 0});
  });
  agent->maxSpeed = 3;
  agent->endReachedDistance = 0.5f;
  agent->SetDestination({20, 0, 0});
  // A fixed time instead of waiting for arrival, which must not come here; the 4.4 m to the rim
  // take about 1.5 s at this speed.
  world.Seconds(5.0);
  EXPECT_NEAR(agent->position().x, kRim, 0.3f) << "walks to the nearest reachable point";
  // The remaining distance runs to the end of the partial path, so a small value alone does not
  // prove arrival; reachedDestination is what tells the two apart.
  EXPECT_LT(agent->remainingDistance(), 0.5f) << "at the end of its path";
  EXPECT_FALSE(agent->reachedDestination()) << "but the destination is elsewhere";
}

TEST_F(PathAgentTest, AgentsOffTheMeshArePlacedOnIt) {
  PathAgent* above = nullptr;
  PathAgent* beside = nullptr;
  PathAgent* later = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 10, 10);
    above = AddAgent(s, "Above", {1, 3, 1});
    beside = AddAgent(s, "Beside", {9, 0, 0});
    later = AddAgent(s, "Later", {0, 0, 0});
    later->gameObject().SetActive(false);
  });
  world.Frames(1);  // the first navigation step bakes the mesh: agents that existed are put on it
  EXPECT_NEAR(above->position().y, 0.0f, 0.15f);
  // Dropping onto the floor must not shift the agent sideways, as its x was already inside the
  // rim.
  EXPECT_NEAR(above->position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(beside->position().x, kRim, 0.15f);
  EXPECT_TRUE(above->isOnMesh() && beside->isOnMesh());

  // Teleported: on the mesh before the call returns.
  above->Teleport({-20, 5, -1});
  EXPECT_NEAR(above->position().x, -kRim, 0.15f);
  EXPECT_NEAR(above->position().y, 0.0f, 0.15f);

  // Moved while hidden, then shown again.
  later->transform().SetPosition({0, 0, 30});
  // No frame is run before the check: showing the object has to put the agent on the mesh by
  // itself, from z = 30 back to the rim.
  later->gameObject().SetActive(true);
  EXPECT_NEAR(later->position().z, kRim, 0.15f);

  // Moved by other code between frames: picked up at the next navigation step.
  beside->transform().SetPosition({0, -4, -30});
  world.Frames(1);
  EXPECT_NEAR(beside->position().z, -kRim, 0.15f);
  EXPECT_NEAR(beside->position().y, 0.0f, 0.15f);
}

TEST_F(PathAgentTest, MovesInGameTimeOnly) {
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 20, 20);
    agent = AddAgent(s, "Walker", {0, 0, -5});
  });
  agent->SetDestination({0, 0, 5});
  world.Seconds(0.5);
  Time::SetTimeScale(0);
  const Vec3 at = agent->position();
  world.Seconds(1.0);
  // Exact equality, because with the time scale at 0 not even a rounding step of movement may
  // happen.
  EXPECT_EQ(agent->position(), at);
  // The scale is set through a static call and not on this world, so it is put back before the
  // walk goes on.
  Time::SetTimeScale(1);
  world.Seconds(0.5);
  EXPECT_GT(agent->position().z, at.z + 0.2f);
}

}  // namespace
}  // namespace horde
