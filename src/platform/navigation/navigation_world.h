#pragma once
// The scene's navigation: one mesh baked from the shown walkable geometry, the crowds that move
// path agents over it, and the debug lines of both. Made on first use by
// scene.System<NavigationWorld>(); agents move in the frame's navigation phase, in game time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/math/math.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_settings.h"

class dtCrowd;

namespace horde {

class PathAgent;
class Scene;

// One agent's path from where it stands to the end of its path, corner to corner.
struct NavPolyline {
  std::vector<Vec3> points;
};

class NavigationWorld : public FrameSystem {
 public:
  explicit NavigationWorld(Scene& scene);
  ~NavigationWorld() override;
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  // Applies at the next Scan().
  NavSettings& settings() { return settings_; }

  // Bakes the mesh again from the NavSurfaces of shown objects (and the extra providers), then
  // puts every agent back on it at the point nearest to where it stands and re-plans its path.
  // False when nothing walkable is shown; agents then stand still until a later scan succeeds.
  bool Scan();
  bool hasMesh() const;
  // Scans once if nothing has been scanned yet (the first navigation step does this).
  void EnsureScanned();

  // Other geometry for every bake, e.g. static colliders; called during Scan() for this scene.
  using GeometryProvider = std::function<void(Scene&, NavGeometry&)>;
  static void AddGeometryProvider(GeometryProvider provider);
  static void ClearGeometryProviders();

  // The point of the mesh nearest to p; false without a mesh.
  bool NearestPoint(const Vec3& p, Vec3& onMesh) const;
  size_t agentCount() const { return agents_.size(); }

  // Debug drawing: the mesh as a triangle list (three points per triangle, made at each scan) and
  // every agent's current path (refreshed by the call).
  const std::vector<Vec3>& DebugMeshTriangles() const { return debugTriangles_; }
  const std::vector<NavPolyline>& DebugPaths();

  void Navigation(Scene& scene, float dt) override;

  // ---- used by PathAgent ----
  void Register(PathAgent& agent);
  void Unregister(PathAgent& agent);
  void Place(PathAgent& agent, const Vec3& near);
  void Plan(PathAgent& agent);
  void SetAvoidance(PathAgent& agent, bool on);
  float RemainingDistance(const PathAgent& agent) const;
  bool Reached(const PathAgent& agent) const;
  Vec3 Velocity(const PathAgent& agent) const;

 private:
  struct Impl;
  void AddToCrowd(PathAgent& agent, const Vec3& onMesh);
  dtCrowd* MakeCrowd(int capacity) const;
  bool GrowCrowd(int crowd);
  void RemoveFromCrowd(PathAgent& agent);
  void PrepareAgent(PathAgent& agent);
  void FinishAgent(PathAgent& agent, float dt);
  void BuildDebugTriangles();

  Scene& scene_;
  NavSettings settings_;
  std::unique_ptr<Impl> impl_;
  std::vector<PathAgent*> agents_;  // in the order they were enabled, which fixes the crowd order
  std::vector<Vec3> debugTriangles_;
  std::vector<NavPolyline> debugPaths_;
  bool scanned_ = false;
};

}  // namespace horde
