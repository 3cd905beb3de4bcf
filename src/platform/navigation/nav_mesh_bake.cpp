#include "platform/navigation/nav_mesh_bake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace horde {

namespace {

struct FreeHeightfield {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

constexpr unsigned short kWalkFlag = 1;

// Floors are rasterised before obstacles: where an obstacle's span merges with the floor below
// it, the taller obstacle's "not walkable" wins, which is what cuts it out of the floor.
void Rasterise(rcContext& ctx, const NavGeometry& g, const NavSettings& s, int climb, rcHeightfield& hf) {
  const float cosSlope = std::cos(s.maxSlope * 3.14159265f / 180.0f);
  std::vector<float> v(g.vertices.size() * 3);
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    v[i * 3 + 0] = g.vertices[i].x;
    v[i * 3 + 1] = g.vertices[i].y;
    v[i * 3 + 2] = g.vertices[i].z;
  }
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  for (int pass = 0; pass < 2; ++pass) {
    const bool floors = pass == 0;
    tris.clear();
    areas.clear();
    for (size_t t = 0; t < g.triangleCount(); ++t) {
      if (g.walkable[t] != floors) continue;
      const Vec3& a = g.vertices[static_cast<size_t>(g.indices[t * 3])];
      const Vec3& b = g.vertices[static_cast<size_t>(g.indices[t * 3 + 1])];
      const Vec3& c = g.vertices[static_cast<size_t>(g.indices[t * 3 + 2])];
      const Vec3 n = glm::cross(b - a, c - a);
      const float len = glm::length(n);
      const bool flatEnough = len > 0.0f && n.y / len >= cosSlope;
      tris.insert(tris.end(), {g.indices[t * 3], g.indices[t * 3 + 1], g.indices[t * 3 + 2]});
      areas.push_back(floors && flatEnough ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
    if (!areas.empty())
      rcRasterizeTriangles(&ctx, v.data(), static_cast<int>(g.vertices.size()), tris.data(), areas.data(),
                           static_cast<int>(areas.size()), hf, climb);
  }
}

}  // namespace

bool BakeNavMeshData(const NavGeometry& g, const NavSettings& s, std::vector<unsigned char>& out, std::string& error) {
  // Bounds: the floors sideways, everything upwards (an obstacle standing on a floor).
  float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
  float bmax[3] = {-bmin[0], -bmin[1], -bmin[2]};
  bool anyFloor = false;
  for (size_t t = 0; t < g.triangleCount(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const Vec3& p = g.vertices[static_cast<size_t>(g.indices[t * 3 + static_cast<size_t>(k)])];
      if (g.walkable[t]) {
        anyFloor = true;
        bmin[0] = std::min(bmin[0], p.x);
        bmin[2] = std::min(bmin[2], p.z);
        bmax[0] = std::max(bmax[0], p.x);
        bmax[2] = std::max(bmax[2], p.z);
      }
      bmin[1] = std::min(bmin[1], p.y);
      bmax[1] = std::max(bmax[1], p.y);
    }
  }
  if (!anyFloor) {
    error = "no walkable surface is shown";
    return false;
  }
  bmax[1] += s.agentHeight;  // head room above the highest floor
  // Span tops are rounded up to whole cells, and float error turns an exact 0.2 / 0.1 into a bit
  // more than 2, a whole cell too high. With the base a hundredth of a cell above the grid, floors
  // at heights on the grid (0, 0.5, 1, ...) come out where they are. The base stays most of a cell
  // below the lowest point, so a floor of no thickness is not clipped away.
  bmin[1] = (std::floor(bmin[1] / s.cellHeight) - 0.99f) * s.cellHeight;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
  cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
  cfg.maxVertsPerPoly = 6;
  // Never 0 ("no sampling"): this library version's hull triangulation breaks without samples.
  cfg.detailSampleDist = cfg.cs * std::max(s.detailSampleDistance, 1.0f);
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0) {
    error = "the walkable area is empty";
    return false;
  }

  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, FreeHeightfield> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the height field";
    return false;
  }
  Rasterise(ctx, g, s, cfg.walkableClimb, *hf);
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
    error = "could not build the compact height field";
    return false;
  }
  hf.reset();
  // Monotone partitioning: no distance field and no watershed, which were most of a level's bake.
  // Its regions are long strips; paths are string-pulled across them, so routes come out the same.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
      !rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "could not partition the walkable area";
    return false;
  }
  std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "could not trace the walkable outlines";
    return false;
  }
  std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "could not build polygons (too many vertices for one tile?)";
    return false;
  }
  if (pmesh->npolys == 0) {
    error = "the shown floors leave no room for an agent";
    return false;
  }
  std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "could not build the height detail";
    return false;
  }
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.maxClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
    error = "could not pack the mesh (too many vertices for one tile?)";
    return false;
  }
  out.assign(data, data + dataSize);
  dtFree(data);
  return true;
}

dtNavMesh* NavMeshFromData(const std::vector<unsigned char>& tile, std::string& error) {
  // The mesh keeps (and frees) its own copy: the cached bake stays for the next scan.
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!data || !mesh) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    error = "out of memory for the mesh";
    return nullptr;
  }
  std::copy(tile.begin(), tile.end(), data);
  if (dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    error = "could not load the baked mesh";
    return nullptr;
  }
  return mesh;
}

}  // namespace horde
