#pragma once
// Baked navigation meshes kept for the rest of the run, by what they were baked from. Level
// geometry never changes while the game runs, and the scene is built again at every level change:
// the second time a level is shown its mesh comes from here instead of a bake of tens of
// milliseconds. An entry is used only for geometry and bake settings equal, value for value, to
// those it was baked from.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_settings.h"

namespace horde {

class NavMeshCache {
 public:
  // A hash of the geometry and of the settings that shape a bake (not the crowd sizes).
  static uint64_t Key(const NavGeometry& geometry, const NavSettings& settings);
  // The tile data baked from this geometry with these settings, or null.
  static const std::vector<unsigned char>* Find(const NavGeometry& geometry, const NavSettings& settings);
  static void Store(const NavGeometry& geometry, const NavSettings& settings, std::vector<unsigned char> tile);
  static void Clear();

  // What the cache has done this run, for tests and benchmarks.
  static size_t size();
  static long long hits();
  static long long bakes();  // bakes stored

  // Meshes kept at most; the one used longest ago goes first (a run plays a few dozen levels).
  static constexpr size_t kMaxEntries = 32;
};

}  // namespace horde
