#pragma once
// Small level pieces for navigation tests: floors with their top at a given height, obstacles
// standing on them, and agents.
#include <algorithm>
#include <vector>

#include "platform/core/scene.h"
#include "platform/navigation/local_avoidance.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation_world.h"
#include "platform/navigation/path_agent.h"
#include "test_world.h"

namespace horde::test {

// A floor `sx` by `sz` whose top is at `top`, 0.2 thick.
inline NavSurface* AddFloor(Scene& s, GameObject* parent, const Vec3& top, float sx, float sz) {
  GameObject* g = s.CreateObject("Floor", parent);
  g->transform().SetLocalPosition(top - Vec3{0, 0.1f, 0});
  auto* box = g->AddComponent<NavSurface>();
  box->size = {sx, 0.2f, sz};
  return box;
}

// An obstacle standing on y = 0: `center` is the middle of its footprint.
inline NavSurface* AddObstacle(Scene& s, GameObject* parent, const Vec3& center, const Vec3& size) {
  GameObject* g = s.CreateObject("Obstacle", parent);
  g->transform().SetLocalPosition(center + Vec3{0, size.y * 0.5f, 0});
  auto* box = g->AddComponent<NavSurface>();
  box->size = size;
  box->walkable = false;
  return box;
}

inline PathAgent* AddAgent(Scene& s, const char* name, const Vec3& at, bool avoidance = false) {
  GameObject* g = s.CreateObject(name);
  g->transform().SetLocalPosition(at);
  auto* agent = g->AddComponent<PathAgent>();
  if (avoidance) g->AddComponent<LocalAvoidance>();
  return agent;
}

inline float Flat(const Vec3& a, const Vec3& b) {
  return glm::length(Vec2{a.x - b.x, a.z - b.z});
}

// Smallest distance between any two agents, on the ground plane.
inline float ClosestPair(const std::vector<PathAgent*>& agents) {
  float best = 1e9f;
  for (size_t i = 0; i < agents.size(); ++i)
    for (size_t j = i + 1; j < agents.size(); ++j)
      best = std::min(best, Flat(agents[i]->position(), agents[j]->position()));
  return best;
}

}  // namespace horde::test
