/*
 * Turns a description of primitives into one flat list of coloured triangles on the CPU.
 * Mesh::Prepare gathers the parts, sorts them by material slot and runs each through an Emitter,
 * which poses the corners, fixes the winding and appends to the mesh's own vertex list. The shape
 * functions work in unit size around the origin and know nothing of pose or mirroring. What comes
 * out is the vertices, one range per slot, and the bounds, all rebuilt from nothing on each
 * Prepare.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <array>
#include <memory>

namespace horde {

HORDE_DEFINE_STRUCT(MeshPart)
void MeshPart::Describe(TypeBuilder<MeshPart>& b) {
  b.Field("shape", &MeshPart::shape)
      .Field("position", &MeshPart::position)
      .Field("rotation", &MeshPart::rotation)
      .Field("scale", &MeshPart::scale)
      .Field("color", &MeshPart::color)
      .Field("materialSlot", &MeshPart::materialSlot, {.min = 0, .max = 15})
      .Field("segments", &MeshPart::segments, {.min = 0, .max = 64});
}

HORDE_DEFINE_STRUCT(Mesh)
void Mesh::Describe(TypeBuilder<Mesh>& b) {
  b.Field("primitive", &Mesh::primitive)
      .Field("segments", &Mesh::segments, {.min = 0, .max = 64})
      .Field("color", &Mesh::color)
      .Field("parts", &Mesh::parts);
}

// Clamps each channel to 0..1 and rounds to the nearest byte, so 0.5 gives 127.5 + 0.5 = 128. Red
// sits in the lowest byte and alpha in the highest: opaque red is 0xff0000ff. EmitDisc relies on
// that place for alpha.
uint32_t PackColor(const Color& c) {
  auto byte = [](float v) { return static_cast<uint32_t>(math::Clamp01(v) * 255.0f + 0.5f); };
  return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

namespace {

// Holds a reference to the vertex list it fills, so it must not outlive that list; Prepare makes a
// fresh one per part.
struct Emitter {
  std::vector<MeshVertex>& out;
  Mat4 pose;
  bool flip;  // the pose mirrors, so the winding must turn over
  uint32_t color;

  // Front faces satisfy dot(cross(b - a, c - a), outward) < 0 in this left-handed space, which is
  // what GL's counter-clockwise rule sees on screen.
  void Tri(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward, uint32_t ca, uint32_t cb, uint32_t cc) {
    // The winding is settled in local space, where `outward` is known. Only the sign of the dot
    // product counts, so `outward` need not have unit length.
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, n) < 1e-14f) return;  // degenerate at a pole
    // A mirroring pose turns every triangle over, so for such a pose the corners are put in the
    // opposite order here and come out right once posed. The colours swap with their corners, or
    // the disc's fade would land on the wrong vertices.
    if ((glm::dot(n, outward) > 0) != flip) {
      std::swap(b, c);
      std::swap(cb, cc);
    }
    const Vec3 pa(pose * Vec4(a, 1.0f)), pb(pose * Vec4(b, 1.0f)), pc(pose * Vec4(c, 1.0f));
    // Tested again after posing, because a zero scale can collapse a triangle that was sound in
    // local space. A box with scale y = 0 loses its four sides this way and keeps its top and
    // bottom.
    const Vec3 posed = glm::cross(pb - pa, pc - pa);
    if (glm::dot(posed, posed) < 1e-14f) return;  // scaled flat
    out.push_back({pa, ca});
    out.push_back({pb, cb});
    out.push_back({pc, cc});
  }
  void Tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward) {
    Tri(a, b, c, outward, color, color, color);
  }
  // The corners must run around the edge in order, since the split follows the diagonal a-c.
  // Either direction will do: Tri turns each half to face `outward`.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward) {
    Tri(a, b, c, outward);
    Tri(a, c, d, outward);
  }
};

void EmitBox(Emitter& e) {
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-0.5f, 0.5f}) {
      // n is both the centre of the face and its outward direction; u and v are half edges along
      // the other two axes. For axis 0 and s = -0.5, n is (-0.5, 0, 0), u is (0, 0.5, 0) and v is
      // (0, 0, 0.5), which gives the four corners at x = -0.5.
      Vec3 n(0), u(0), v(0);
      n[axis] = s;
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      e.Quad(n - u - v, n + u - v, n + u + v, n - u + v, n);
    }
}

// Revolves a profile of (radius, height) points around y; the ends lie on the axis.
void EmitRevolved(Emitter& e, const std::vector<Vec2>& profile, int segments) {
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    const Vec2 p0 = profile[i], p1 = profile[i + 1];
    for (int s = 0; s < segments; ++s) {
      const float a0 = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float a1 = 2 * math::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
      auto at = [](Vec2 p, float a) { return Vec3(p.x * std::cos(a), p.y, p.x * std::sin(a)); };
      const Vec3 q00 = at(p0, a0), q01 = at(p0, a1), q10 = at(p1, a0), q11 = at(p1, a1);
      // The centre of the band serves as its outward direction because the profiles used here are
      // convex and enclose the origin. A profile that bends inwards or lies off to one side would
      // need another test.
      const Vec3 mid = (q00 + q01 + q10 + q11) * 0.25f;
      // Outward for a flat cap is along the axis; for a side band, away from the axis.
      Vec3 outward = mid;
      if (std::fabs(p0.y - p1.y) < 1e-6f) outward = Vec3(0, p0.y >= 0 ? 1.0f : -1.0f, 0);
      // Where one end of the band lies on the axis, two of its four corners coincide, so only one
      // triangle per segment is left. A band with both radii above zero gets two.
      if (p0.x > 1e-6f) e.Tri(q00, q01, q11, outward);
      if (p1.x > 1e-6f) e.Tri(q00, q11, q10, outward);
    }
  }
}

// Gives the profile of a ball cut at its equator, from the bottom pole to the top one, with each
// half shifted by its own offset. Each half has rings / 2 steps, and at least one.
std::vector<Vec2> ArcProfile(float yOffsetLow, float yOffsetHigh, int rings) {
  std::vector<Vec2> p;
  const int half = std::max(1, rings / 2);
  for (int i = 0; i <= half; ++i) {
    const float t = -math::kPi / 2 + (math::kPi / 2) * static_cast<float>(i) / static_cast<float>(half);
    p.emplace_back(0.5f * std::cos(t), 0.5f * std::sin(t) + yOffsetLow);
  }
  // With equal offsets both halves share the equator point, so the second half skips it: 6 rings
  // give 4 + 3 = 7 points. With different offsets both are kept, and the band between them becomes
  // the capsule's straight side.
  for (int i = (yOffsetLow == yOffsetHigh ? 1 : 0); i <= half; ++i) {
    const float t = (math::kPi / 2) * static_cast<float>(i) / static_cast<float>(half);
    p.emplace_back(0.5f * std::cos(t), 0.5f * std::sin(t) + yOffsetHigh);
  }
  // The cosine of a rounded quarter turn isn't exactly zero; setting it makes every segment meet
  // at one point on the axis.
  p.front().x = 0;
  p.back().x = 0;
  return p;
}

void EmitDisc(Emitter& e, int segments) {
  // A plateau out to 0.3, then a fade to nothing at the rim: soft shadows and glows.
  const uint32_t solid = e.color, clear = e.color & 0x00ffffffu;
  const Vec3 up(0, 1, 0);
  for (int s = 0; s < segments; ++s) {
    const float a0 = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
    const float a1 = 2 * math::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
    const Vec3 i0(0.3f * std::cos(a0), 0, 0.3f * std::sin(a0)), i1(0.3f * std::cos(a1), 0, 0.3f * std::sin(a1));
    // Scales the inner point from radius 0.3 to 0.5, the disc's edge.
    const Vec3 o0 = i0 * (0.5f / 0.3f), o1 = i1 * (0.5f / 0.3f);
    e.Tri(Vec3(0), i0, i1, up, solid, solid, solid);
    e.Tri(i0, o0, o1, up, solid, clear, clear);
    e.Tri(i0, o1, i1, up, solid, clear, solid);
  }
}

// A segment count of 0 picks the shape's default, and 1 or 2 is raised to 3, the fewest that
// enclose an area. Box and Plane ignore the count. None emits nothing and returns false.
bool EmitShape(Emitter& e, PrimitiveShape shape, int segments) {
  switch (shape) {
    case PrimitiveShape::Box:
      EmitBox(e);
      return true;
    case PrimitiveShape::Sphere: {
      const int seg = segments > 0 ? std::max(3, segments) : 8;
      // The default of 8 segments gives 8 * 3 / 4 = 6 rings: two pole bands of 8 triangles and
      // four bands of 16, 80 in all.
      EmitRevolved(e, ArcProfile(0, 0, std::max(2, seg * 3 / 4)), seg);
      return true;
    }
    case PrimitiveShape::Capsule: {
      const int seg = segments > 0 ? std::max(3, segments) : 8;
      EmitRevolved(e, ArcProfile(-0.5f, 0.5f, std::max(2, seg / 2)), seg);
      return true;
    }
    case PrimitiveShape::Cylinder: {
      const int seg = segments > 0 ? std::max(3, segments) : 10;
      // The four points make three bands: bottom cap, side, top cap.
      EmitRevolved(e, {{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, seg);
      return true;
    }
    case PrimitiveShape::Plane:
      e.Quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
      return true;
    case PrimitiveShape::Disc:
      EmitDisc(e, segments > 0 ? std::max(3, segments) : 16);
      return true;
    case PrimitiveShape::None:
      break;
  }
  return false;
}

Color Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

bool Mesh::Prepare(std::string& error) {
  vertices_.clear();
  subMeshes_.clear();
  // Works on a copy, because the sort below would otherwise reorder the described parts and change
  // what a second Prepare or an error index refers to.
  std::vector<MeshPart> all = parts;
  if (primitive != PrimitiveShape::None) {
    MeshPart whole;
    whole.shape = primitive;
    whole.segments = segments;
    // The mesh's own primitive becomes a part with default pose, white colour and slot 0. Put
    // first, it stays first within slot 0, as the sort is stable.
    all.insert(all.begin(), whole);
  }
  if (all.empty()) {
    error = "a mesh needs a primitive or at least one part";
    return false;
  }
  // Walks `parts` and not `all`, so the index in the message is the one in the data even when a
  // primitive was put in front.
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].shape == PrimitiveShape::None) {
      error = "parts[" + std::to_string(i) + "].shape: expected one of Box, Sphere, Capsule, Cylinder, Plane, Disc";
      return false;
    }
  // Brings the parts of a slot together, which lets the loop below extend the last range and end
  // with one SubMesh per slot. Slots 1, 0, 1 become 0, 1, 1 and give two ranges.
  std::stable_sort(all.begin(), all.end(),
                   [](const MeshPart& a, const MeshPart& b) { return a.materialSlot < b.materialSlot; });
  for (const MeshPart& p : all) {
    const int first = static_cast<int>(vertices_.size());
    // An odd number of negative axes mirrors the part: (-1, 1, 1) has product -1 and flips, while
    // (-1, -1, 1) has product 1 and is only a half turn.
    const Vec3 s = p.scale;
    Emitter e{vertices_, math::TRS(p.position, p.rotation, s), s.x * s.y * s.z < 0,
              PackColor(Multiply(color, p.color))};
    EmitShape(e, p.shape, p.segments);
    // A part whose triangles were all dropped gives 0 here, so a range may have count 0.
    const int count = static_cast<int>(vertices_.size()) - first;
    if (!subMeshes_.empty() && subMeshes_.back().slot == p.materialSlot)
      subMeshes_.back().count += count;
    else
      subMeshes_.push_back({p.materialSlot, first, count});
  }
  if (vertices_.empty()) {
    error = "the mesh has no visible triangles (every part is scaled flat)";
    return false;
  }
  // Starts from a real vertex and not from zero, or a mesh lying away from the origin would get a
  // box stretched to reach it.
  boundsMin_ = boundsMax_ = vertices_[0].position;
  radius_ = 0;
  for (const MeshVertex& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
    // Measured from the local origin, not from the centre of the box: a unit box placed at (2, 0,
    // 0) has its farthest corner at (2.5, 0.5, 0.5), so the radius is about 2.6.
    radius_ = std::max(radius_, glm::length(v.position));
  }
  // Forgets any earlier GPU copy, which would hold the triangles from before this Prepare.
  gpuSerial = 0;
  gpuIndex = -1;
  return true;
}

const Mesh* Mesh::Builtin(PrimitiveShape shape) {
  // Indexed by the enum's value, so its size must grow with PrimitiveShape; a shape past the end
  // returns null. Each mesh is built at its first request and owned here, so the returned pointer
  // stays valid for later callers.
  static std::array<std::unique_ptr<Mesh>, 7> cache;
  const auto i = static_cast<size_t>(shape);
  if (shape == PrimitiveShape::None || i >= cache.size()) return nullptr;
  if (!cache[i]) {
    auto m = std::make_unique<Mesh>();
    m->id = "builtin/" + *EnumTraits<PrimitiveShape>::Info().NameOf(static_cast<int>(shape));
    m->primitive = shape;
    std::string error;
    m->Prepare(error);
    cache[i] = std::move(m);
  }
  return cache[i].get();
}

}  // namespace horde
