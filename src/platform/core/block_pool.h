#pragma once
// Recycled blocks for what play makes and drops again and again (the frames of timed routines and
// their finished flags): a block given back is kept for the next request of its size class, so a
// routine started in play reuses the memory of one that ended instead of asking the heap. Each
// class is stocked with a few blocks the first time it is used, so the first routines of a level
// find memory waiting too. Blocks larger than the biggest class come from the heap directly.
#include <cstddef>
#include <memory>

namespace horde {

class BlockPool {
 public:
  static void* Take(std::size_t size);
  static void Give(void* block, std::size_t size) noexcept;
};

// An allocator over BlockPool, for std::allocate_shared.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace horde
