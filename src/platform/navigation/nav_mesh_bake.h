#pragma once
// Private to the navigation module: turns bake geometry into a single-tile mesh.
#include <string>
#include <vector>

#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_settings.h"

class dtNavMesh;

namespace horde {

// The baked tile's data in `out`, or false with `error` set.
bool BakeNavMeshData(const NavGeometry& geometry, const NavSettings& settings, std::vector<unsigned char>& out,
                     std::string& error);
// A new mesh made from a baked tile's data, which the caller owns (free with dtFreeNavMesh), or
// null with `error` set.
dtNavMesh* NavMeshFromData(const std::vector<unsigned char>& tile, std::string& error);
// A new mesh for the geometry: from the bake cache when this very geometry was baked before with
// these settings, otherwise baked now (and cached).
dtNavMesh* BakeNavMesh(const NavGeometry& geometry, const NavSettings& settings, std::string& error);

}  // namespace horde
