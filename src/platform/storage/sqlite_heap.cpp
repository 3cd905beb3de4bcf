#include "platform/storage/sqlite_heap.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/size_class_heap.h"

namespace horde::storage_detail {

namespace {

constexpr size_t kHeader = 16;  // before every block: SQLite wants 8-byte alignment
// What the store's two connections (the game's and the log's checkpointer) hold at their busiest,
// with their page caches and lookaside buffers; reserved at the install.
constexpr size_t kFirstReserve = size_t(2) << 20;
constexpr uint32_t kMagic = 0x53514c48u;
constexpr uint32_t kSystem = 0xffffffffu;  // class index of a block from the system heap

struct Header {
  uint32_t magic;
  uint32_t cls;
  uint64_t size;  // the usable bytes of the block
};
static_assert(sizeof(Header) == kHeader);

// Classes of 32 bytes to 64 KiB, in slabs of 256 KiB; a bigger block comes from the system heap.
// The store's connections ask for small blocks (statements, cursors, records) and page-sized ones
// (its pages of 4 KiB with their headers, journal chunks). Never destroyed: SQLite may free
// blocks at exit.
SizeClassHeap& TheHeap() {
  static SizeClassHeap* heap = new SizeClassHeap(32, 12, size_t(256) << 10);
  return *heap;
}
std::atomic<long long> gAllocations{0};
std::atomic<bool> gInstalled{false};

Header* HeaderOf(void* p) {
  return reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader);
}

void* Malloc(int bytes) {
  if (bytes <= 0) return nullptr;
  const size_t want = static_cast<size_t>(bytes) + kHeader;
  SizeClassHeap& heap = TheHeap();
  Header* h = nullptr;
  if (want > heap.largest()) {
    h = static_cast<Header*>(std::malloc(want));
    if (!h) return nullptr;
    heap.CountSystemAllocation();
    h->cls = kSystem;
    h->size = static_cast<size_t>(bytes);
  } else {
    const int c = heap.ClassOf(want);
    h = static_cast<Header*>(heap.Take(c));
    if (!h) return nullptr;
    h->cls = static_cast<uint32_t>(c);
    h->size = heap.BlockSize(c) - kHeader;
  }
  h->magic = kMagic;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return reinterpret_cast<char*>(h) + kHeader;
}

void Free(void* p) {
  if (!p) return;
  Header* h = HeaderOf(p);
  if (h->cls == kSystem) {
    std::free(h);
    return;
  }
  TheHeap().Give(h, static_cast<int>(h->cls));
}

int Size(void* p) {
  return p ? static_cast<int>(HeaderOf(p)->size) : 0;
}

void* Realloc(void* p, int bytes) {
  if (!p) return Malloc(bytes);
  // A block of a class already holds its class's whole size.
  if (bytes > 0 && static_cast<size_t>(bytes) <= HeaderOf(p)->size && HeaderOf(p)->cls != kSystem) return p;
  void* moved = Malloc(bytes);
  if (!moved) return nullptr;
  const int keep = Size(p) < bytes ? Size(p) : bytes;
  std::memcpy(moved, p, static_cast<size_t>(keep));
  Free(p);
  return moved;
}

// SQLite sizes its buffers to what it will be given, so a block's whole class is used.
int Roundup(int bytes) {
  const size_t want = static_cast<size_t>(bytes > 0 ? bytes : 1) + kHeader;
  const SizeClassHeap& heap = TheHeap();
  if (want > heap.largest()) return (bytes + 7) & ~7;
  return static_cast<int>(heap.BlockSize(heap.ClassOf(want)) - kHeader);
}

int Init(void*) {
  return SQLITE_OK;
}
void Shutdown(void*) {}

}  // namespace

bool InstallSqliteHeap() {
  static const bool installed = [] {
    static const sqlite3_mem_methods methods = {&Malloc, &Free, &Realloc, &Size, &Roundup, &Init, &Shutdown, nullptr};
    // Refused once SQLite has started (someone used it before the first store was opened).
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) return false;
    TheHeap().Reserve(kFirstReserve);
    gInstalled = true;
    return true;
  }();
  return installed;
}

SqliteHeapStats SqliteHeap() {
  const SizeClassHeap::Stats s = TheHeap().stats();
  return {gInstalled.load(), s.systemAllocations, gAllocations.load(), s.reserved, s.inUse, s.peakInUse};
}

}  // namespace horde::storage_detail
