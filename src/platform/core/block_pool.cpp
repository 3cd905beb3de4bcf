#include "platform/core/block_pool.h"

#include <new>

namespace horde {

namespace {

// Classes of 16 bytes to 4 KiB, powers of two.
constexpr int kClasses = 9;
constexpr std::size_t kSmallest = 16;
constexpr std::size_t kLargest = kSmallest << (kClasses - 1);
constexpr std::size_t kSlabBytes = 16 * 1024;  // what an empty class is stocked with at once
constexpr std::size_t kMinStock = 16;          // blocks in a slab of the biggest classes

struct FreeBlock {
  FreeBlock* next;
};

// Per thread: routines run on the thread of their scene, and a block given back on another
// thread only joins that thread's lists.
struct Lists {
  FreeBlock* free[kClasses] = {};
  bool stockedAll = false;
};
thread_local Lists tLists;

int ClassOf(std::size_t n) {
  std::size_t size = kSmallest;
  int c = 0;
  while (size < n) {
    size <<= 1;
    ++c;
  }
  return c;
}

void Push(int c, void* block) {
  auto* f = static_cast<FreeBlock*>(block);
  f->next = tLists.free[c];
  tLists.free[c] = f;
}

// One heap allocation carved into blocks of class `c`; slabs are never given back.
void Stock(int c) {
  const std::size_t size = kSmallest << c;
  const std::size_t count = kSlabBytes / size > kMinStock ? kSlabBytes / size : kMinStock;
  auto* slab = static_cast<unsigned char*>(::operator new(size* count));
  for (std::size_t i = count; i-- > 0;) Push(c, slab + i * size);
}

}  // namespace

void* BlockPool::Take(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const int c = ClassOf(size);
  Lists& l = tLists;
  if (!l.free[c]) {
    // The first empty class stocks every class: a size first asked for in play (a routine of a
    // pet that joined in a fight) then finds its blocks made.
    if (!l.stockedAll) {
      l.stockedAll = true;
      for (int each = 0; each < kClasses; ++each)
        if (!l.free[each]) Stock(each);
    }
    if (!l.free[c]) Stock(c);
  }
  FreeBlock* f = l.free[c];
  l.free[c] = f->next;
  return f;
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  Push(ClassOf(size), block);
}

}  // namespace horde
