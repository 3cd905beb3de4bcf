#pragma once
// The heap the physics library allocates from. The library makes and frees small blocks all
// through play (a pair's collision algorithm and its child lists, a contact manifold's array, a
// broadphase node and proxy each time a body is shown, a constraint's reference on its bodies):
// each of those would be a call into the system heap in the middle of a frame. Installed before
// the first simulation object is made, this heap hands out blocks by size class from slabs
// reserved up front and keeps freed blocks for the next request of their class, so once the
// level has loaded the library only reuses memory it already has.
#include <cstddef>

namespace horde::physics_detail {

// Installs the heap (once per process; later calls do nothing). Called by every physics world
// before it makes anything of the library's.
void InstallLibraryHeap();

struct LibraryHeapStats {
  long long systemAllocations = 0;  // calls into the system heap: slabs and blocks too big for a class
  size_t reserved = 0;              // bytes of slab memory held
  size_t inUse = 0;                 // bytes handed out in size classes and not freed
  size_t peakInUse = 0;
};
LibraryHeapStats LibraryHeap();

}  // namespace horde::physics_detail
