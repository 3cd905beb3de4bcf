#include "platform/navigation/nav_geometry.h"

#include <utility>

namespace horde {

namespace {
// Corner i of a box: bit 0 is +x, bit 1 is +y, bit 2 is +z. Each face winds so that
// cross(b - a, c - a) points out of the box, the way the baker tells floors from ceilings.
constexpr int kFaces[6][4] = {
    {0, 4, 6, 2},  // -x
    {1, 3, 7, 5},  // +x
    {0, 1, 5, 4},  // -y
    {2, 6, 7, 3},  // +y
    {0, 2, 3, 1},  // -z
    {4, 5, 7, 6},  // +z
};
}  // namespace

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, bool isWalkable) {
  const int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.push_back(base);
  indices.push_back(base + 1);
  indices.push_back(base + 2);
  walkable.push_back(isWalkable);
}

void NavGeometry::AddBox(const Mat4& localToWorld, const Vec3& center, const Vec3& size, bool isWalkable) {
  const Vec3 half = size * 0.5f;
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    const Vec3 local =
        center + Vec3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
    vertices.push_back(Vec3(localToWorld * Vec4(local, 1.0f)));
  }
  // A mirroring transform (or a negative size) turns the faces inside out; wind them back.
  const float handedness = glm::determinant(glm::mat3(localToWorld)) * size.x * size.y * size.z;
  const bool flip = handedness < 0.0f;
  for (const auto& face : kFaces) {
    int q[4];
    for (int k = 0; k < 4; ++k) q[k] = base + face[k];
    if (flip) std::swap(q[1], q[3]);
    const int tris[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
    for (const auto& t : tris) {
      indices.insert(indices.end(), {t[0], t[1], t[2]});
      walkable.push_back(isWalkable);
    }
  }
}

void NavGeometry::Clear() {
  vertices.clear();
  indices.clear();
  walkable.clear();
}

}  // namespace horde
