/*
 * Serves a block from its class's free list when one is waiting, and otherwise cuts it from the
 * front of the current slab. Nothing stored beside a block tells its size, so Give must get the
 * same class that Take was called with. One mutex guards the lists, the slab and the counters.
 */
#include "platform/core/size_class_heap.h"

#include <cstdlib>

#include "platform/core/assert.h"

namespace horde {

SizeClassHeap::SizeClassHeap(size_t smallest, int classes, size_t slabBytes)
    : smallest_(smallest), classes_(classes), slabBytes_(slabBytes) {
  HORDE_ASSERT(classes > 0 && classes <= kMaxClasses, "a size-class heap has 1 to 16 classes");
}

int SizeClassHeap::ClassOf(size_t bytes) const {
  size_t size = smallest_;
  int c = 0;
  // With a smallest size of 16, a request for 40 bytes doubles 16 to 32 to 64 and gives class 2.
  while (size < bytes) {
    size <<= 1;
    ++c;
  }
  return c;
}

bool SizeClassHeap::Refill(size_t need) {
  const size_t bytes = need > slabBytes_ ? need : slabBytes_;
  char* slab = static_cast<char*>(std::malloc(bytes));
  if (!slab) return false;
  ++stats_.systemAllocations;
  stats_.reserved += bytes;
  slab_ = slab;
  slabLeft_ = bytes;
  return true;
}

void* SizeClassHeap::Take(int c) {
  const size_t block = BlockSize(c);
  std::lock_guard<std::mutex> guard(lock_);
  char* at = nullptr;
  // The link sits in the free block's own first bytes, so it is read before the caller can
  // overwrite it.
  if (FreeBlock* f = free_[c]) {
    free_[c] = f->next;
    at = reinterpret_cast<char*>(f);
  } else {
    if (slabLeft_ < block && !Refill(block)) return nullptr;
    at = slab_;
    slab_ += block;
    slabLeft_ -= block;
  }
  stats_.inUse += block;
  if (stats_.inUse > stats_.peakInUse) stats_.peakInUse = stats_.inUse;
  return at;
}

void SizeClassHeap::Give(void* block, int c) {
  std::lock_guard<std::mutex> guard(lock_);
  stats_.inUse -= BlockSize(c);
  auto* f = static_cast<FreeBlock*>(block);
  f->next = free_[c];
  free_[c] = f;
}

void SizeClassHeap::Reserve(size_t bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  Refill(bytes);
}

void SizeClassHeap::CountSystemAllocation() {
  std::lock_guard<std::mutex> guard(lock_);
  ++stats_.systemAllocations;
}

SizeClassHeap::Stats SizeClassHeap::stats() const {
  std::lock_guard<std::mutex> guard(lock_);
  return stats_;
}

}  // namespace horde
