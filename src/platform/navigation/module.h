#pragma once
// Navigation: meshes baked from NavSurface boxes, path agents and local avoidance.
namespace horde {

void RegisterNavigationTypes();

}  // namespace horde
