#pragma once
// Recycled blocks for what play and level loads make and drop again and again (the frames of timed
// routines and their finished flags, the life tokens of objects): a block given back is kept for the
// next request of its size class, so a routine started in play reuses the memory of one that ended
// and a level change reuses the last level's tokens instead of asking the heap. An empty class is
// stocked with a slab of blocks at once, so a level's first routines and its thousands of tokens
// cost a few heap allocations. Blocks larger than the biggest class come from the heap directly.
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
