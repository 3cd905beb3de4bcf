// The free list behind Object's life tokens (see object.h): blocks of one small size, carved from
// slabs that are never given back, so after the first level a level change makes tokens without
// touching the heap. A request of another size (another standard library's shared count) goes to
// the heap as before.
#include <mutex>
#include <new>

#include "platform/core/object.h"

namespace horde::detail {
namespace {

constexpr std::size_t kBlockBytes = 64;  // a shared count with a LifeToken is 24 bytes here
constexpr std::size_t kBlocksPerSlab = 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct TokenPool {
  std::mutex mutex;
  FreeBlock* free = nullptr;
};

TokenPool& Pool() {
  static TokenPool* pool = new TokenPool;  // never destroyed: tokens may die during static teardown
  return *pool;
}

}  // namespace

void* TakeTokenBlock(std::size_t bytes) {
  if (bytes > kBlockBytes) return ::operator new(bytes);
  TokenPool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (!pool.free) {
    auto* slab = static_cast<unsigned char*>(::operator new(kBlockBytes* kBlocksPerSlab));
    for (std::size_t i = kBlocksPerSlab; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(slab + i * kBlockBytes);
      block->next = pool.free;
      pool.free = block;
    }
  }
  FreeBlock* block = pool.free;
  pool.free = block->next;
  return block;
}

void GiveTokenBlock(void* block, std::size_t bytes) noexcept {
  if (bytes > kBlockBytes) {
    ::operator delete(block);
    return;
  }
  TokenPool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = pool.free;
  pool.free = freed;
}

}  // namespace horde::detail
