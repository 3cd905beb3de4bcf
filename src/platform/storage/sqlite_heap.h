#pragma once
// Private to the settings store. The heap SQLite allocates from. Every write of the store (coins
// picked up, a held upgrade button paying every frame) runs a prepared statement whose steps still
// make and free memory (the journal of a transaction, cursors, records, the page cache growing),
// each of those a call into the system heap in the middle of a frame. Installed before SQLite
// starts, this heap hands out blocks by size class from slabs reserved up front and keeps freed
// blocks for the next request of their class, so a write in play reuses memory the store already
// holds.
#include <cstddef>

namespace horde::storage_detail {

// Installs the heap before SQLite's first use (once per process; later calls do nothing). False
// when SQLite was started already by someone else: it then keeps its own allocator.
bool InstallSqliteHeap();

struct SqliteHeapStats {
  bool installed = false;
  long long systemAllocations = 0;  // calls into the system heap: slabs and blocks too big for a class
  long long allocations = 0;        // every block SQLite asked for (new ones and reallocations)
  size_t reserved = 0;              // bytes of slab memory held
  size_t inUse = 0;                 // bytes handed out in size classes and not freed
  size_t peakInUse = 0;
};
SqliteHeapStats SqliteHeap();

}  // namespace horde::storage_detail
