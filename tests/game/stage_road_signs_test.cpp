// The road signs of every fork in the shipped levels point, as the player sees them, toward the
// side of the road they stand on: the left sign's arrow to the left, the right sign's to the right.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/all_types.h"
#include "game_flow/road_selection.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "shipped_scene_loader.h"
#include "test_world.h"

namespace horde {
namespace {

constexpr int kArrowSlot = 2;  // the signpost meshes' arrow material

// +1 when the arrow's head is at the mesh's +x end, -1 at its -x end, 0 when there is no arrow.
// The head is the part of the arrow that reaches well above and below the shaft.
float ArrowHeadSide(const Mesh& mesh) {
  std::vector<Vec3> arrow;
  for (const SubMesh& sub : mesh.subMeshes()) {
    if (sub.slot != kArrowSlot) continue;
    for (int i = sub.first; i < sub.first + sub.count; ++i)
      arrow.push_back(mesh.vertices()[static_cast<size_t>(i)].position);
  }
  if (arrow.empty()) return 0.0f;
  Vec3 lo = arrow.front(), hi = arrow.front();
  for (const Vec3& p : arrow) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const Vec3 mid = (lo + hi) * 0.5f;
  float sum = 0.0f;
  int n = 0;
  for (const Vec3& p : arrow) {
    if (std::fabs(p.y - mid.y) < (hi.y - mid.y) * 0.6f) continue;  // the shaft's height
    sum += p.x - mid.x;
    ++n;
  }
  return n ? (sum > 0 ? 1.0f : -1.0f) : 0.0f;
}

TEST(StageRoadSignsTest, EveryForkSignPointsToTheSideOfTheRoadItStandsOn) {
  RegisterAllTypes();
  test::ResetShippedAssets();
  test::TestWorld world;
  JsonSceneSource source{test::ShippedAssetsDir()};
  ASSERT_NO_FATAL_FAILURE(test::LoadShippedScene(world, source));
  std::vector<RoadSelection*> roads;
  world.scene().FindObjectsOfType(roads, /*includeInactive=*/true);
  int left = 0, right = 0;
  for (const RoadSelection* road : roads) {
    const GameObject& sign = road->gameObject();
    SCOPED_TRACE(sign.name);
    const GameObject* stage = sign.parent();
    ASSERT_NE(stage, nullptr);
    // The player runs along the stage's +z: its +x is the right of the screen.
    const float side = stage->transform().InverseTransformPoint(sign.transform().position()).x;
    std::vector<MeshRenderer*> renderers;
    sign.GetComponentsInChildren(renderers, true);
    ASSERT_EQ(renderers.size(), 1u);
    const Mesh* mesh = renderers[0]->mesh.Get();
    ASSERT_NE(mesh, nullptr);
    const float head = ArrowHeadSide(*mesh);
    ASSERT_NE(head, 0.0f) << "the sign has an arrow";
    const Vec3 pointing =
        stage->transform().InverseTransformDirection(renderers[0]->transform().TransformDirection(Vec3(head, 0, 0)));
    EXPECT_GT(pointing.x * side, 0.0f) << "a sign at x " << side << " points toward x " << pointing.x;
    (side < 0 ? left : right)++;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0) << "the shipped levels have forks with a sign on each side";
}

}  // namespace
}  // namespace horde
