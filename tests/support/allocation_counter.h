#pragma once
// Counts every C++ heap allocation of the program that includes this header. Include it in exactly
// one source file of a test or benchmark executable: it replaces the global operator new/delete.
#include <cstdlib>
#include <new>

#include "allocation_count.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  horde::test::gAllocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void (*hook)() = horde::test::gAllocationHook) hook();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
// The no-throw forms too (std::stable_sort's buffer takes one), so that no block comes from
// another allocator than the one the deletes above hand it back to.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return operator new(n, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
