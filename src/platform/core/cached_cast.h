#pragma once
// A dynamic_cast that remembers its answers. The standard one walks the class tree of the object
// and compares type names as strings at every step, and component lookups (GetComponent, scene-wide
// searches) make thousands of them a frame, nearly all of them misses. For one concrete class the
// answer never changes (whether it is a T, and where its T part sits), so each target type keeps
// the answers per concrete class, keyed by that class's type_info, in a small table of its own for
// each thread. A class the table has no room for is answered by dynamic_cast every time.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace horde {

namespace cached_cast_detail {

inline constexpr size_t kSlots = 128;  // a power of two, well above the number of component classes
inline constexpr size_t kProbes = 8;
inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;

struct Answer {
  const std::type_info* type = nullptr;
  std::ptrdiff_t offset = kNotA;  // from the source pointer to its T part; kNotA: not a T
};

inline size_t SlotOf(const std::type_info* type) {
  const auto bits = reinterpret_cast<std::uintptr_t>(type);
  return static_cast<size_t>((bits >> 4) ^ (bits >> 12)) & (kSlots - 1);
}

}  // namespace cached_cast_detail

template <class T, class From>
T* CachedCast(From* from) {
  static_assert(std::is_polymorphic_v<From>);
  if constexpr (std::is_base_of_v<T, From>) {
    return from;
  } else {
    using namespace cached_cast_detail;
    if (!from) return nullptr;
    thread_local Answer answers[kSlots];
    const std::type_info* type = &typeid(*from);
    size_t slot = SlotOf(type);
    for (size_t probe = 0; probe < kProbes; ++probe, slot = (slot + 1) & (kSlots - 1)) {
      Answer& a = answers[slot];
      if (a.type == type) {
        if (a.offset == kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(from) + a.offset);
      }
      if (!a.type) {
        T* to = dynamic_cast<T*>(from);
        a.type = type;
        a.offset = to ? reinterpret_cast<char*>(to) - reinterpret_cast<char*>(from) : kNotA;
        return to;
      }
    }
    return dynamic_cast<T*>(from);
  }
}

}  // namespace horde
