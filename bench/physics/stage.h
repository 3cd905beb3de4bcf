#pragma once
// The walking stage of the physics benchmarks, described once as data so that the engine-layer
// run and the bare simulation-library run build the same bodies: 60 enemies of 10 jointed
// kinematic parts walking toward the player, limbs swinging, and 200 projectiles in flight.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace horde::bench {

enum class PartShape { Box, Sphere, Capsule };

struct PartDef {
  const char* name;
  int parent;  // index of the parent part, -1: the enemy root
  Vec3 local;  // position in the parent's frame
  PartShape shape;
  Vec3 size;    // box size; x = radius, y = height for spheres and capsules
  Vec3 center;  // collider centre
  float swing;  // animated swing about x in degrees (0: still)
  float phase;
};

inline const std::vector<PartDef>& Parts() {
  static const std::vector<PartDef> parts = {
      {"Hips", -1, {0, 1.0f, 0}, PartShape::Box, {0.35f, 0.2f, 0.25f}, {0, 0, 0}, 0, 0},
      {"Spine", 0, {0, 0.2f, 0}, PartShape::Box, {0.3f, 0.2f, 0.2f}, {0, 0, 0}, 0, 0},
      {"Chest", 1, {0, 0.25f, 0}, PartShape::Box, {0.4f, 0.3f, 0.25f}, {0, 0, 0}, 0, 0},
      {"Head", 2, {0, 0.3f, 0}, PartShape::Sphere, {0.13f, 0, 0}, {0, 0.05f, 0}, 0, 0},
      {"LeftArm", 2, {-0.27f, 0.1f, 0}, PartShape::Capsule, {0.06f, 0.32f, 0}, {0, -0.15f, 0}, 30, 0},
      {"LeftHand", 4, {0, -0.32f, 0}, PartShape::Capsule, {0.05f, 0.3f, 0}, {0, -0.14f, 0}, 0, 0},
      {"RightArm", 2, {0.27f, 0.1f, 0}, PartShape::Capsule, {0.06f, 0.32f, 0}, {0, -0.15f, 0}, 30, 3.14159f},
      {"RightHand", 6, {0, -0.32f, 0}, PartShape::Capsule, {0.05f, 0.3f, 0}, {0, -0.14f, 0}, 0, 0},
      {"LeftLeg", 0, {-0.1f, -0.1f, 0}, PartShape::Capsule, {0.08f, 0.85f, 0}, {0, -0.42f, 0}, 25, 3.14159f},
      {"RightLeg", 0, {0.1f, -0.1f, 0}, PartShape::Capsule, {0.08f, 0.85f, 0}, {0, -0.42f, 0}, 25, 0},
  };
  return parts;
}

constexpr int kEnemies = 60;
constexpr int kShots = 200;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kShotSpeed = 400.0f;
constexpr float kShotRadius = 0.03f;
const Vec3 kMuzzle{0, 1.5f, 0};

inline Vec3 EnemyStart(int e) {
  return {-3.0f + 1.2f * static_cast<float>(e % 6), 0, 8.0f + 1.3f * static_cast<float>(e / 6)};
}
// Enemies walk toward the player at 1 unit/s and start again at the back of the crowd.
inline Vec3 EnemyAt(int e, float t) {
  Vec3 p = EnemyStart(e);
  p.z = 8.0f + std::fmod(p.z - 8.0f + 13.0f - t, 13.0f);
  return p;
}
inline float SwingAt(const PartDef& part, int e, float t) {
  return part.swing * std::sin(t * 4.0f + part.phase + 0.37f * static_cast<float>(e));
}
inline int EnemyLayer(int e) {
  return e % 6 == 5 ? 24 : 17;
}

// A small deterministic generator for the projectiles' aim.
struct Lcg {
  uint32_t s = 12345;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
};

inline Vec3 ShotDirection(Lcg& r) {
  const Vec3 target{-3.5f + 7.0f * r.Next(), 0.4f + 1.6f * r.Next(), 14.0f};
  return glm::normalize(target - kMuzzle);
}

}  // namespace horde::bench
