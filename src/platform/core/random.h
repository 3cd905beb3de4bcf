#pragma once
// The one seeded random generator of the game. Float draws in [a, b] include both ends; integer
// draws in [a, b) exclude the upper bound.
#include <cstdint>

namespace horde {

class Random {
 public:
  static void Seed(uint64_t seed);
  static uint64_t CurrentSeed();
  static float Range(float a, float b);
  static int Range(int a, int b);
  // In [0, 1], both ends included.
  static float Value();
  static uint32_t NextU32();
};

}  // namespace horde
