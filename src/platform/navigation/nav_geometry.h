#pragma once
// What a bake reads: triangles in world space, each walkable floor or obstacle. NavSurface boxes
// fill it; other sources (static colliders) can add theirs through NavigationWorld's providers.
#include <vector>

#include "platform/math/math.h"

namespace horde {

struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;    // three per triangle
  std::vector<bool> walkable;  // one per triangle

  // A box of `size` around `center` in the space of `localToWorld`. Faces point outwards whatever
  // the transform (mirroring included), so floors face up.
  void AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, bool isWalkable);
  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool isWalkable);
  size_t triangleCount() const { return walkable.size(); }
  void Clear();
};

}  // namespace horde
