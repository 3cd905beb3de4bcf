#include "platform/physics/library_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace horde::physics_detail {

namespace {

// Classes of 16 bytes to 64 KiB, powers of two; a bigger block comes from the system heap.
constexpr int kClasses = 13;
constexpr size_t kSmallest = 16;
constexpr size_t kLargest = kSmallest << (kClasses - 1);
constexpr size_t kHeader = 16;  // before every block: keeps the library's 16-byte alignment
constexpr size_t kSlab = size_t(1) << 20;
// The shipped game's worlds hold about this much of the library's small blocks at their busiest
// (a heavy stage with its ragdolls and pooled projectiles); reserved at the first install.
constexpr size_t kFirstReserve = size_t(8) << 20;
constexpr uint32_t kMagic = 0x48425048u;
constexpr uint32_t kSystem = 0xffffffffu;  // class index of a block from the system heap

// Its last field sits where the library's own allocator keeps the system heap's pointer.
struct Header {
  uint32_t magic;
  uint32_t cls;
#if UINTPTR_MAX == 0xffffffffu
  uint32_t pad;  // 32-bit targets (the browser build): the pointer still ends the 16 bytes
#endif
  void* system;  // the system heap's own pointer, for a block from it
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
  LibraryHeapStats stats;
};

State& TheState() {
  static State* s = new State();  // never destroyed: the library may free blocks at exit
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

void* Allocate(size_t size, int alignment) {
  State& s = TheState();
  const size_t want = size + kHeader;
  if (alignment > static_cast<int>(kHeader) || want > kLargest) {
    std::lock_guard<std::mutex> guard(s.lock);
    const size_t align = alignment > static_cast<int>(kHeader) ? static_cast<size_t>(alignment) : kHeader;
    void* system = std::malloc(size + kHeader + align);
    if (!system) return nullptr;
    ++s.stats.systemAllocations;
    const uintptr_t at = (reinterpret_cast<uintptr_t>(system) + kHeader + align - 1) & ~(uintptr_t(align) - 1);
    auto* h = reinterpret_cast<Header*>(at - kHeader);
    h->magic = kMagic;
    h->cls = kSystem;
    h->system = system;
    return reinterpret_cast<void*>(at);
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
  s.stats.inUse += block;
  if (s.stats.inUse > s.stats.peakInUse) s.stats.peakInUse = s.stats.inUse;
  auto* h = reinterpret_cast<Header*>(at);
  h->magic = kMagic;
  h->cls = static_cast<uint32_t>(c);
  h->system = nullptr;
  return at + kHeader;
}

void Free(void* p) {
  if (!p) return;
  auto* h = reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader);
  if (h->magic != kMagic) {
    // Made by the library's own allocator before this heap was installed (a program that used the
    // library directly first): that allocator keeps the system heap's pointer just before the block.
    std::free(static_cast<void**>(p)[-1]);
    return;
  }
  State& s = TheState();
  if (h->cls == kSystem) {
    std::free(h->system);
    return;
  }
  std::lock_guard<std::mutex> guard(s.lock);
  const int c = static_cast<int>(h->cls);
  s.stats.inUse -= kSmallest << c;
  auto* f = reinterpret_cast<FreeBlock*>(h);
  f->next = s.free[c];
  s.free[c] = f;
}

}  // namespace

void InstallLibraryHeap() {
  static const bool installed = [] {
    State& s = TheState();
    {
      std::lock_guard<std::mutex> guard(s.lock);
      Refill(s, kFirstReserve);
    }
    btAlignedAllocSetCustomAligned(&Allocate, &Free);
    return true;
  }();
  (void)installed;
}

LibraryHeapStats LibraryHeap() {
  State& s = TheState();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.stats;
}

}  // namespace horde::physics_detail
