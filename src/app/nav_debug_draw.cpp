/*
 * Adds debug lines for the navigation mesh and the agents' paths, and does nothing while those
 * lines are off or the scene has no navigation world. Mesh edges are kept between frames, while
 * paths are added again on each call.
 */
#include "app/nav_debug_draw.h"

#include "platform/core/scene.h"
#include "platform/navigation/navigation_world.h"
#include "platform/render/debug_lines.h"

namespace horde::app {

void NavDebugDraw::Render(Scene& scene) {
  if (!DebugLines::enabled()) return;
  NavigationWorld* nav = scene.FindSystem<NavigationWorld>();
  if (!nav) return;
  const auto& tris = nav->DebugMeshTriangles();
  // The mesh only changes at a scan: rebuild the persistent lines when it does.
  if (drawnMesh_ != tris.data() || drawnTriangles_ != tris.size()) {
    DebugLines::ClearPersistent();
    const Vec3 lift{0, 0.03f, 0};
    const Color edge{0.2f, 0.8f, 1.0f, 0.6f};
    // Every three points form one triangle; an empty mesh just clears the old lines.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      DebugLines::AddPersistent(tris[i] + lift, tris[i + 1] + lift, edge);
      DebugLines::AddPersistent(tris[i + 1] + lift, tris[i + 2] + lift, edge);
      DebugLines::AddPersistent(tris[i + 2] + lift, tris[i] + lift, edge);
    }
    drawnMesh_ = tris.data();
    drawnTriangles_ = tris.size();
  }
  // Paths are raised 0.06 against the mesh's 0.03, so they stay visible above its edges.
  const Color path{1.0f, 0.9f, 0.2f, 1.0f};
  for (const auto& line : nav->DebugPaths())
    for (size_t i = 1; i < line.points.size(); ++i)
      DebugLines::Add(line.points[i - 1] + Vec3{0, 0.06f, 0}, line.points[i] + Vec3{0, 0.06f, 0}, path);
}

}  // namespace horde::app
