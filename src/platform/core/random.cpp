/*
 * Draws numbers from one shared Mersenne Twister, so every caller advances the same sequence and
 * seeding restarts it for all.
 */
#include "platform/core/random.h"

#include <random>

namespace horde {
namespace {
uint64_t gSeed = 1;
std::mt19937& Gen() {
  static std::mt19937 gen(1);
  return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) {
  gSeed = seed;
  Gen().seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
}
uint64_t Random::CurrentSeed() {
  return gSeed;
}
uint32_t Random::NextU32() {
  return static_cast<uint32_t>(Gen()());
}
float Random::Value() {
  return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0);
}
float Random::Range(float a, float b) {
  const float v = a + (b - a) * Value();
  return v;
}
int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Range(3, 7) has span 4: a raw draw of 10 leaves remainder 2 and returns 5.
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  return a + static_cast<int>(NextU32() % span);
}

}  // namespace horde
