#include "platform/physics/library_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/core/size_class_heap.h"

namespace horde::physics_detail {

namespace {

constexpr size_t kHeader = 16;  // before every block: keeps the library's 16-byte alignment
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

// Classes of 16 bytes to 64 KiB, in slabs of 1 MiB; a bigger block comes from the system heap.
// Never destroyed: the library may free blocks at exit.
SizeClassHeap& TheHeap() {
  static SizeClassHeap* heap = new SizeClassHeap(16, 13, size_t(1) << 20);
  return *heap;
}

void* Allocate(size_t size, int alignment) {
  SizeClassHeap& heap = TheHeap();
  const size_t want = size + kHeader;
  if (alignment > static_cast<int>(kHeader) || want > heap.largest()) {
    const size_t align = alignment > static_cast<int>(kHeader) ? static_cast<size_t>(alignment) : kHeader;
    void* system = std::malloc(size + kHeader + align);
    if (!system) return nullptr;
    heap.CountSystemAllocation();
    const uintptr_t at = (reinterpret_cast<uintptr_t>(system) + kHeader + align - 1) & ~(uintptr_t(align) - 1);
    auto* h = reinterpret_cast<Header*>(at - kHeader);
    h->magic = kMagic;
    h->cls = kSystem;
    h->system = system;
    return reinterpret_cast<void*>(at);
  }
  const int c = heap.ClassOf(want);
  auto* h = static_cast<Header*>(heap.Take(c));
  if (!h) return nullptr;
  h->magic = kMagic;
  h->cls = static_cast<uint32_t>(c);
  h->system = nullptr;
  return reinterpret_cast<char*>(h) + kHeader;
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
  if (h->cls == kSystem) {
    std::free(h->system);
    return;
  }
  TheHeap().Give(h, static_cast<int>(h->cls));
}

}  // namespace

void InstallLibraryHeap() {
  static const bool installed = [] {
    TheHeap().Reserve(kFirstReserve);
    btAlignedAllocSetCustomAligned(&Allocate, &Free);
    return true;
  }();
  (void)installed;
}

LibraryHeapStats LibraryHeap() {
  const SizeClassHeap::Stats s = TheHeap().stats();
  return {s.systemAllocations, s.reserved, s.inUse, s.peakInUse};
}

}  // namespace horde::physics_detail
