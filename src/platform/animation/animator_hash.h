#pragma once
// Names of animator parameters, states and layers are addressed by a 32-bit hash (FNV-1a), so
// per-frame sets compare integers and allocate nothing. Names the code knows are hashed when the
// game is built: "Aim"_ah.
#include <cstddef>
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

// The hash of a name written in the code, computed at compile time.
consteval int operator""_ah(const char* name, std::size_t size) {
  return AnimatorHash(std::string_view(name, size));
}

}  // namespace horde
