// Baked meshes are reused only for the very geometry and bake settings they came from: a scan of
// an unchanged level takes the kept mesh, and any change to what was shown or to the bake makes a
// new one, so paths always follow what is shown now.
#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "platform/navigation/nav_mesh_cache.h"

namespace horde {
namespace {

using test::AddAgent;
using test::AddFloor;
using test::AddObstacle;

struct CacheCase {
  const char* name;
  std::function<void(NavSurface& wall, NavigationWorld& nav)> change;  // between the two scans
  bool reused;
};

TEST(MeshCacheTest, AScanReusesTheMeshOnlyForTheSameGeometryAndSettings) {
  const CacheCase cases[] = {
      {"nothing changed", [](NavSurface&, NavigationWorld&) {}, true},
      {"the wall moved a hair",
       [](NavSurface& w, NavigationWorld&) {
         w.transform().SetPosition(w.transform().position() + Vec3{0, 0, 0.001f});
       },
       false},
      {"the wall is gone", [](NavSurface& w, NavigationWorld&) { w.gameObject().SetActive(false); }, false},
      {"the wall is no longer an obstacle", [](NavSurface& w, NavigationWorld&) { w.walkable = true; }, false},
      {"a wider agent", [](NavSurface&, NavigationWorld& n) { n.settings().agentRadius = 0.6f; }, false},
      {"a bigger crowd only", [](NavSurface&, NavigationWorld& n) { n.settings().maxAvoidingAgents = 999; }, true},
  };
  for (const CacheCase& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshCache::Clear();
    test::TestWorld world;
    NavSurface* wall = nullptr;
    PathAgent* agent = nullptr;
    world.Start([&](Scene& s) {
      AddFloor(s, nullptr, {0, 0, 0}, 30, 30);
      wall = AddObstacle(s, nullptr, {-3.5f, 0, 0}, {23, 2, 0.4f});
      agent = AddAgent(s, "Walker", {0, 0, -6});
    });
    NavigationWorld& nav = world.scene().System<NavigationWorld>();
    ASSERT_TRUE(nav.Scan());
    ASSERT_EQ(NavMeshCache::bakes(), 1);
    c.change(*wall, nav);
    ASSERT_TRUE(nav.Scan());
    EXPECT_EQ(NavMeshCache::hits(), c.reused ? 1 : 0);
    EXPECT_EQ(NavMeshCache::bakes(), c.reused ? 1 : 2);
    // The mesh used is the one a bake of the present geometry gives.
    agent->SetDestination({0, 0, 6});
    const float viaScan = agent->remainingDistance();
    const std::vector<Vec3> triangles = nav.DebugMeshTriangles();
    NavMeshCache::Clear();
    ASSERT_TRUE(nav.Scan());
    agent->SetDestination({0, 0, 6});
    EXPECT_FLOAT_EQ(agent->remainingDistance(), viaScan);
    EXPECT_EQ(nav.DebugMeshTriangles(), triangles);
  }
}

TEST(MeshCacheTest, KeepsABoundedNumberOfMeshesDroppingTheOneUsedLongestAgo) {
  NavMeshCache::Clear();
  test::TestWorld world;
  GameObject* floor = nullptr;
  world.Start([&](Scene& s) { floor = &AddFloor(s, nullptr, {0, 0, 0}, 20, 20)->gameObject(); });
  NavigationWorld& nav = world.scene().System<NavigationWorld>();
  auto scanAt = [&](int i) {
    floor->transform().SetPosition({static_cast<float>(i), -0.1f, 0});
    ASSERT_TRUE(nav.Scan());
  };
  for (int i = 0; i < static_cast<int>(NavMeshCache::kMaxEntries); ++i) scanAt(i);
  scanAt(0);  // used again: now the most recent
  EXPECT_EQ(NavMeshCache::hits(), 1);
  scanAt(1000);  // a new one pushes out the oldest, which is the second
  EXPECT_EQ(NavMeshCache::size(), NavMeshCache::kMaxEntries);
  scanAt(0);
  EXPECT_EQ(NavMeshCache::hits(), 2);
  scanAt(1);
  EXPECT_EQ(NavMeshCache::hits(), 2) << "the second was dropped and baked again";
}

}  // namespace
}  // namespace horde
