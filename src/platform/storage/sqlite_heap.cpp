#include "platform/storage/sqlite_heap.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace horde::storage_detail {

namespace {

// Classes of 32 bytes to 64 KiB, powers of two; a bigger block comes from the system heap. The
// store's connections ask for small blocks (statements, cursors, records) and page-sized ones
// (its pages of 4 KiB with their headers, journal chunks).
constexpr int kClasses = 12;
constexpr size_t kSmallest = 32;
constexpr size_t kLargest = kSmallest << (kClasses - 1);
constexpr size_t kHeader = 16;  // before every block: SQLite wants 8-byte alignment
constexpr size_t kSlab = size_t(256) << 10;
// What the store's two connections (the game's and the log's checkpointer) hold at their busiest,
// with their page caches and lookaside buffers; reserved at the install.
constexpr size_t kFirstReserve = size_t(2) << 20;
constexpr uint32_t kMagic = 0x53514c48u;
constexpr uint32_t kSystem = 0xffffffffu;  // class index of a block from the system heap

struct Header {
  uint32_t magic;
  uint32_t cls;
  uint64_t size;  // the usable bytes of a block from the system heap
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
  FreeBlock* next;
};

struct State {
  std::mutex lock;
  FreeBlock* free[kClasses] = {};
  char* slab = nullptr;  // the unused rest of the current slab
  size_t slabLeft = 0;
  SqliteHeapStats stats;
};

State& TheState() {
  static State* s = new State();  // never destroyed: SQLite may free blocks at exit
  return *s;
}

int ClassOf(size_t n) {
  size_t size = kSmallest;
  int c = 0;
  while (size < n) {
    size <<= 1;
    ++c;
  }
  return c;
}

// The caller holds the lock.
bool Refill(State& s, size_t need) {
  const size_t bytes = need > kSlab ? need : kSlab;
  char* slab = static_cast<char*>(std::malloc(bytes));
  if (!slab) return false;
  ++s.stats.systemAllocations;
  s.stats.reserved += bytes;
  s.slab = slab;
  s.slabLeft = bytes;
  return true;
}

Header* HeaderOf(void* p) {
  return reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader);
}

void* Malloc(int bytes) {
  if (bytes <= 0) return nullptr;
  const size_t want = static_cast<size_t>(bytes) + kHeader;
  State& s = TheState();
  if (want > kLargest) {
    auto* h = static_cast<Header*>(std::malloc(want));
    if (!h) return nullptr;
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.stats.systemAllocations;
    ++s.stats.allocations;
    h->magic = kMagic;
    h->cls = kSystem;
    h->size = static_cast<size_t>(bytes);
    return reinterpret_cast<char*>(h) + kHeader;
  }
  const int c = ClassOf(want);
  const size_t block = kSmallest << c;
  std::lock_guard<std::mutex> guard(s.lock);
  char* at = nullptr;
  if (FreeBlock* f = s.free[c]) {
    s.free[c] = f->next;
    at = reinterpret_cast<char*>(f);
  } else {
    if (s.slabLeft < block && !Refill(s, block)) return nullptr;
    at = s.slab;
    s.slab += block;
    s.slabLeft -= block;
  }
  ++s.stats.allocations;
  s.stats.inUse += block;
  if (s.stats.inUse > s.stats.peakInUse) s.stats.peakInUse = s.stats.inUse;
  auto* h = reinterpret_cast<Header*>(at);
  h->magic = kMagic;
  h->cls = static_cast<uint32_t>(c);
  h->size = block - kHeader;
  return at + kHeader;
}

void Free(void* p) {
  if (!p) return;
  Header* h = HeaderOf(p);
  if (h->cls == kSystem) {
    std::free(h);
    return;
  }
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  const int c = static_cast<int>(h->cls);
  s.stats.inUse -= kSmallest << c;
  auto* f = reinterpret_cast<FreeBlock*>(h);
  f->next = s.free[c];
  s.free[c] = f;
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
  if (want > kLargest) return (bytes + 7) & ~7;
  return static_cast<int>((kSmallest << ClassOf(want)) - kHeader);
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
    State& s = TheState();
    std::lock_guard<std::mutex> guard(s.lock);
    Refill(s, kFirstReserve);
    s.stats.installed = true;
    return true;
  }();
  return installed;
}

SqliteHeapStats SqliteHeap() {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.stats;
}

}  // namespace horde::storage_detail
