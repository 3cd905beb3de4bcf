#pragma once
// Private to the navigation module: turns bake geometry into a single-tile mesh.
#include <string>

#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_settings.h"

class dtNavMesh;

namespace horde {

// A new mesh the caller owns (free with dtFreeNavMesh), or null with `error` set.
dtNavMesh* BakeNavMesh(const NavGeometry& geometry, const NavSettings& settings, std::string& error);

}  // namespace horde
