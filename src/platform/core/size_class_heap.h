#pragma once
// Blocks by power-of-two size class, carved from slabs taken from the system heap; a block given
// back is kept for the next request of its class, and slabs are never returned. The heaps handed
// to the libraries that take an allocator of ours (the physics library, SQLite) are built on it:
// once a level has loaded, they reuse memory they already hold instead of calling the system heap
// in the middle of a frame. Safe to use from any thread.
#include <cstddef>
#include <mutex>

namespace horde {

class SizeClassHeap {
 public:
  struct Stats {
    long long systemAllocations = 0;  // calls into the system heap: slabs, and the callers' big blocks
    size_t reserved = 0;              // bytes of slab memory held
    size_t inUse = 0;                 // bytes handed out in classes and not given back
    size_t peakInUse = 0;
  };

  // Classes from `smallest` bytes, `classes` of them, doubling; slabs of at least `slabBytes`.
  SizeClassHeap(size_t smallest, int classes, size_t slabBytes);

  size_t largest() const { return smallest_ << (classes_ - 1); }
  // The class of a block of `bytes` (at most largest()), and the size of a block of class `c`.
  int ClassOf(size_t bytes) const;
  size_t BlockSize(int c) const { return smallest_ << c; }

  // A block of class `c`, or null when the system heap refuses a slab.
  void* Take(int c);
  void Give(void* block, int c);
  // Takes a slab of `bytes` now (the memory a heap needs at its busiest, reserved at its install).
  void Reserve(size_t bytes);
  // Counts a block the caller took from the system heap itself (one too big for a class).
  void CountSystemAllocation();
  Stats stats() const;

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // The caller holds the lock.
  bool Refill(size_t need);

  const size_t smallest_;
  const int classes_;
  const size_t slabBytes_;
  mutable std::mutex lock_;
  static constexpr int kMaxClasses = 16;
  FreeBlock* free_[kMaxClasses] = {};
  char* slab_ = nullptr;  // the unused rest of the current slab
  size_t slabLeft_ = 0;
  Stats stats_;
};

}  // namespace horde
