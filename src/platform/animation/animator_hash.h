#pragma once
// Names of animator parameters, states and layers are addressed by a 32-bit hash computed once per
// run (FNV-1a), so per-frame sets compare integers and allocate nothing.
#include <cstdint>
#include <string_view>

namespace horde {

constexpr int AnimatorHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

}  // namespace horde
