#pragma once
// The count of C++ heap allocations kept by allocation_counter.h. Any source may read it; the count
// only moves in an executable where one source includes allocation_counter.h.
#include <atomic>
#include <new>

namespace horde::test {

inline std::atomic<long long> gAllocationCount{0};
// Called on every counted allocation while set (allocation_sites.h uses it to note where each one
// came from). It must not allocate.
inline void (*gAllocationHook)() = nullptr;
inline long long AllocationCount() {
  return gAllocationCount.load(std::memory_order_relaxed);
}

// False when nothing in this executable counts allocations, so no figure of 0 is made up. An
// explicit call of the allocation function is never left out by the compiler.
inline bool AllocationsAreCounted() {
  const long long before = AllocationCount();
  ::operator delete(::operator new(1));
  return AllocationCount() > before;
}

}  // namespace horde::test
