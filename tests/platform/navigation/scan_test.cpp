/*
 * Builds small scenes of floors and obstacles, bakes a navigation mesh from them and checks the
 * result through agents' paths, nearest-point queries and the mesh's own triangles. Each world is
 * filled in the callback given to Start, and tests that call no Scan rely on the mesh baked as the
 * world comes up. Later changes to objects or settings are followed by an explicit Scan before the
 * mesh is examined.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nav_fixture.h"
#include "platform/navigation/navigation.h"

namespace horde {
namespace {

using test::AddAgent;
using test::AddFloor;
using test::AddObstacle;

// Takes every three consecutive points as one triangle and sums half the length of the edges'
// cross product, so winding does not matter. An empty list gives 0, and leftover points short of a
// triangle are skipped.
float TriangleArea(const std::vector<Vec3>& tris) {
  float area = 0;
  for (size_t i = 0; i + 2 < tris.size(); i += 3)
    area += 0.5f * glm::length(glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]));
  return area;
}

TEST(ScanTest, RescanAfterSwitchingTheShownLevelMovesPathsToIt) {
  test::TestWorld world;
  GameObject* level1 = nullptr;
  GameObject* level2 = nullptr;
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    // Level 1: a wall between the agent and its goal. Level 2: open, with its floor 1 m higher.
    level1 = s.CreateObject("Level 1");
    AddFloor(s, level1, {0, 0, 0}, 30, 30);
    // The wall spans x from -15 to 8, closing the floor from its left edge, so the only way round
    // is past x = 8.
    AddObstacle(s, level1, {-3.5f, 0, 0}, {23, 2, 0.4f});
    level2 = s.CreateObject("Level 2");
    AddFloor(s, level2, {0, 1, 0}, 30, 30);
    level2->SetActive(false);
    agent = AddAgent(s, "Walker", {0, 0, -6});
  });
  agent->maxSpeed = 3;
  agent->SetDestination({0, 0, 6});
  // The straight line is 12 long. Going by way of (8, 0) takes two legs of sqrt(8 x 8 + 6 x 6) =
  // 10, and the agent's radius pushes the path a little further out.
  EXPECT_GT(agent->remainingDistance(), 20.0f) << "round the wall of the shown level";
  world.Frames(10);

  level1->SetActive(false);
  level2->SetActive(true);
  ASSERT_TRUE(Navigation::Scan());
  EXPECT_NEAR(agent->position().y, 1.0f, 0.15f) << "put back on the new level's floor";
  // The agent has already walked for 10 frames, so the distance is measured from its present z,
  // not from -6. Its small sideways offset hardly counts: 0.4 aside over 11.7 adds about 0.007.
  EXPECT_NEAR(agent->remainingDistance(), 6.0f - agent->position().z, 0.1f) << "straight: no wall any more";
  ASSERT_TRUE(world.FramesUntil([&] { return agent->reachedDestination(); }, 60 * 10));
}

TEST(ScanTest, OnlyShownEnabledSurfacesCount) {
  test::TestWorld world;
  NavSurface* disabledWall = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 10, 10);
    // This wall is excluded through its inactive object, the next one through its disabled
    // component, so both switches are covered.
    AddObstacle(s, nullptr, {0, 0, 0}, {10, 2, 0.4f})->gameObject().SetActive(false);
    disabledWall = AddObstacle(s, nullptr, {0, 0, 2}, {10, 2, 0.4f});
    disabledWall->SetEnabled(false);
  });
  NavigationWorld& nav = world.scene().System<NavigationWorld>();
  ASSERT_TRUE(nav.Scan());
  // The floor alone: 10 x 10 less its rim of 0.6 on every side.
  EXPECT_NEAR(TriangleArea(nav.DebugMeshTriangles()), 8.8f * 8.8f, 2.0f);
  // The expected area drops from 77.44 to 66.88, a change well beyond the tolerance of 2.
  disabledWall->SetEnabled(true);
  ASSERT_TRUE(nav.Scan());
  // The wall cuts a band of 0.4 + 2 x 0.4 radius out of the floor.
  EXPECT_NEAR(TriangleArea(nav.DebugMeshTriangles()), 8.8f * (8.8f - 1.2f), 2.0f);
}

// Boxes keep their meaning under their object's rotation and scale, mirrored ones included.
TEST(ScanTest, SurfacesFollowTheirTransforms) {
  struct Case {
    const char* name;
    Vec3 floorScale;
    float obstacleYaw;
    // At (2.5, 2.5) the probe is about 3.5 from the centre along the diagonal, within the turned
    // block's half length of 5. Unturned, the block reaches only z = 0.5.
    Vec3 probe;  // a point the obstacle covers only when it is turned
    bool covered;
  };
  const Case cases[] = {
      {"plain", {1, 1, 1}, 0, {2.5f, 0, 2.5f}, false},
      {"turned obstacle", {1, 1, 1}, 45, {2.5f, 0, 2.5f}, true},
      {"mirrored floor", {-1, 1, 1}, 45, {2.5f, 0, 2.5f}, true},
      {"upside-down floor", {1, -1, 1}, 45, {2.5f, 0, 2.5f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestWorld world;
    world.Start([&](Scene& s) {
      // A single negative scale factor reverses the winding of the box's triangles, while the
      // centred floor keeps its outline, so the same probe results are expected.
      AddFloor(s, nullptr, {0, 0, 0}, 20, 20)->transform().SetLocalScale(c.floorScale);
      // A long thin block along x; turned 45 degrees it runs along the diagonal through (2.5, 2.5).
      AddObstacle(s, nullptr, {0, 0, 0}, {10, 2, 1})->transform().SetLocalEulerAngles({0, -c.obstacleYaw, 0});
    });
    NavigationWorld& nav = world.scene().System<NavigationWorld>();
    ASSERT_TRUE(nav.Scan());
    Vec3 onMesh;
    ASSERT_TRUE(nav.NearestPoint(c.probe, onMesh));
    EXPECT_NEAR(onMesh.y, 0.0f, 0.15f) << "the floor faces up";
    // A covered probe lies on the block's centre line, so the nearest mesh is about 0.5 of half
    // thickness plus the agent's radius away. An uncovered one stays nearly where it was.
    const bool moved = test::Flat(onMesh, c.probe) > 0.5f;
    EXPECT_EQ(moved, c.covered);
  }
}

TEST(ScanTest, NothingWalkableLeavesAgentsStandingUntilALaterScan) {
  test::TestWorld world;
  GameObject* level = nullptr;
  PathAgent* agent = nullptr;
  world.Start([&](Scene& s) {
    level = s.CreateObject("Level");
    AddFloor(s, level, {0, 0, 0}, 10, 10);
    level->SetActive(false);
    agent = AddAgent(s, "Walker", {0, 0, 0});
  });
  EXPECT_FALSE(Navigation::Scan());
  EXPECT_TRUE(Log::CapturedContains("no walkable surface"));
  agent->SetDestination({3, 0, 0});
  world.Frames(30);
  EXPECT_FALSE(agent->isOnMesh());
  EXPECT_EQ(agent->position(), Vec3(0, 0, 0));
  // Infinity marks the missing path; 0 would read as having arrived.
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));
  level->SetActive(true);
  ASSERT_TRUE(Navigation::Scan());
  EXPECT_NEAR(agent->remainingDistance(), 3.0f, 0.05f) << "the destination given before is planned";
}

TEST(ScanTest, DebugPathsRunFromEachAgentToTheEndOfItsPath) {
  test::TestWorld world;
  PathAgent* walker = nullptr;
  PathAgent* idle = nullptr;
  world.Start([&](Scene& s) {
    AddFloor(s, nullptr, {0, 0, 0}, 30, 30);
    AddObstacle(s, nullptr, {-3.5f, 0, 0}, {23, 2, 0.4f});
    walker = AddAgent(s, "Walker", {0, 0, -6});
    idle = AddAgent(s, "Idle", {5, 0, -6});
  });
  walker->SetDestination({0, 0, 6});
  world.Frames(20);
  // Agents without a path keep an entry too, and the indices below rely on the entries following
  // the order in which the agents were created.
  const auto& paths = world.scene().System<NavigationWorld>().DebugPaths();
  ASSERT_EQ(paths.size(), 2u);
  const auto& line = paths[0].points;
  ASSERT_GE(line.size(), 3u) << "turns round the wall's end";
  // The line starts where the walker is now, after 20 frames of walking, which is also why its
  // length can be compared with the remaining distance.
  EXPECT_LT(glm::length(line.front() - walker->position()), 1e-3f);
  EXPECT_LT(test::Flat(line.back(), {0, 0, 6}), 1e-3f);
  float length = 0;
  for (size_t i = 1; i < line.size(); ++i) length += glm::length(line[i] - line[i - 1]);
  EXPECT_NEAR(length, walker->remainingDistance(), 1e-3f);
  EXPECT_TRUE(paths[1].points.empty()) << idle->gameObject().name << " has no destination";
}

}  // namespace
}  // namespace horde

namespace horde {
namespace {

// Floors at heights on the cell grid come out exact (rounding must not lift them a cell); others
// stand at most one cell height high, never below.
TEST(ScanTest, AgentsStandOnTheFloorNotAboveIt) {
  struct Case {
    float top;
    bool onGrid;
  };
  for (const Case& c : {Case{0.0f, true}, Case{1.0f, true}, Case{-2.0f, true}, Case{12.5f, true}, Case{0.37f, false}}) {
    SCOPED_TRACE(c.top);
    test::TestWorld world;
    PathAgent* agent = nullptr;
    world.Start([&](Scene& s) {
      test::AddFloor(s, nullptr, {0, c.top, 0}, 10, 10);
      // Starting half a metre up, the agent has to be brought down to the mesh before its height
      // is checked.
      agent = test::AddAgent(s, "Walker", {0, c.top + 0.5f, 0});
    });
    world.Frames(1);
    const float cell = world.scene().System<NavigationWorld>().settings().cellHeight;
    EXPECT_GE(agent->position().y, c.top - 1e-4f);
    EXPECT_LE(agent->position().y, c.top + (c.onGrid ? 0.002f : cell + 1e-4f));
  }
}

TEST(ScanTest, BakesWithDetailSamplingTurnedDown) {
  test::TestWorld world;
  world.Start([&](Scene& s) { test::AddFloor(s, nullptr, {0, 0, 0}, 10, 10); });
  NavigationWorld& nav = world.scene().System<NavigationWorld>();
  // Set before the Scan below, since the value matters only while baking.
  nav.settings().detailSampleDistance = 0;  // "no sampling" hangs or crashes the library's baker
  EXPECT_TRUE(nav.Scan());
  EXPECT_FALSE(nav.DebugMeshTriangles().empty());
}

TEST(ScanTest, GeometryProvidersJoinEveryBake) {
  test::TestWorld world;
  world.Start([&](Scene& s) { test::AddFloor(s, nullptr, {0, 0, 0}, 10, 10); });
  // A second floor from elsewhere (as static colliders would be), joined to the first.
  NavigationWorld::AddGeometryProvider([](Scene&, NavGeometry& g) {
    // This box spans x from 5 to 15 with its top at y = 0, meeting the first floor's edge at x =
    // 5.
    g.AddBox(Mat4(1.0f), {10, -0.1f, 0}, {10, 0.2f, 10}, true);
  });
  NavigationWorld& nav = world.scene().System<NavigationWorld>();
  const bool scanned = nav.Scan();
  // Providers are shared by all worlds, so they are cleared before the assertion: a failing ASSERT
  // returns at once and would leave this floor in later tests' bakes.
  NavigationWorld::ClearGeometryProviders();
  ASSERT_TRUE(scanned);
  Vec3 onMesh;
  // The point is 7 beyond the first floor's edge, so only the provider's floor can give a match
  // this close.
  ASSERT_TRUE(nav.NearestPoint({12, 0, 0}, onMesh));
  EXPECT_LT(test::Flat(onMesh, {12, 0, 0}), 0.01f);
}

}  // namespace
}  // namespace horde
