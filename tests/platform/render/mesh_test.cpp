/*
 * Checks the triangles that built-in shapes and meshes assembled from parts hand to the renderer.
 * Vertices form a plain triangle list, three per face, so the tests walk them in threes and judge
 * winding by the sign of a cross product. A mesh made of parts must go through Prepare first,
 * which poses and colours the parts, groups them by material slot and fills in the bounds, or
 * fails with a reason.
 */
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

namespace horde {
namespace {

// Every primitive must wind its faces so that GL's back-face culling keeps the outside: seen from
// outside, a face's cross(b - a, c - a) points into the shape in this left-handed space.
TEST(MeshTest, EveryPrimitiveFacesOutward) {
  const PrimitiveShape shapes[] = {PrimitiveShape::Box,      PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                   PrimitiveShape::Cylinder, PrimitiveShape::Plane,  PrimitiveShape::Disc};
  for (PrimitiveShape shape : shapes) {
    const Mesh* m = Mesh::Builtin(shape);
    ASSERT_NE(m, nullptr);
    const auto& v = m->vertices();
    ASSERT_FALSE(v.empty());
    ASSERT_EQ(v.size() % 3, 0u);
    // A flat shape lies in the plane through the origin, so its triangle centres give no outward
    // direction; up is used instead.
    const bool flat = shape == PrimitiveShape::Plane || shape == PrimitiveShape::Disc;
    for (size_t i = 0; i < v.size(); i += 3) {
      const Vec3 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
      // The solid shapes are convex and centred on the origin, so a triangle's centre also points
      // outward.
      const Vec3 outward = flat ? Vec3(0, 1, 0) : (a + b + c) / 3.0f;
      // Strictly below zero, so a triangle with no area fails too.
      EXPECT_LT(glm::dot(glm::cross(b - a, c - a), outward), 0.0f) << m->id << " triangle " << i / 3 << " faces inward";
    }
  }
}

TEST(MeshTest, PrimitivesFillTheirDocumentedBounds) {
  struct Case {
    PrimitiveShape shape;
    Vec3 min, max;
  } cases[] = {
      {PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveShape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {PrimitiveShape::Cylinder, {-0.5f, -0.5f, -0.47553f}, {0.5f, 0.5f, 0.47553f}},  // a 10-gon across z
      {PrimitiveShape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
  };
  // The cylinder is narrower across z because its corners lie 36 degrees apart starting on the x
  // axis: the furthest reach 0.5 x sin 72 = 0.47553.
  for (const Case& c : cases) {
    const Mesh* m = Mesh::Builtin(c.shape);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m->boundsMin()[k], c.min[k], 1e-4f) << m->id << " axis " << k;
      EXPECT_NEAR(m->boundsMax()[k], c.max[k], 1e-4f) << m->id << " axis " << k;
    }
  }
}

// The slot 1 part is listed first, so the slots must come out sorted instead of in part order. Top
// and bottom come from the head, 2 + 0.5 x 0.5 = 2.25, and the leg, -1 - 0.5 = -1.5.
TEST(MeshTest, PartsAreGroupedByMaterialSlotAndPosed) {
  Mesh m;
  MeshPart shirt;
  shirt.materialSlot = 1;
  shirt.position = {0, 1, 0};
  MeshPart head;
  head.shape = PrimitiveShape::Sphere;
  head.position = {0, 2, 0};
  head.scale = {0.5f, 0.5f, 0.5f};
  MeshPart leg;
  leg.position = {0, -1, 0};
  // A negative scale on one axis reverses the winding of each triangle, so Prepare has to turn it
  // back.
  leg.scale = {-1, 1, 1};  // mirrored: must still face outward
  m.parts = {shirt, head, leg};
  std::string error;
  ASSERT_TRUE(m.Prepare(error)) << error;
  ASSERT_EQ(m.subMeshes().size(), 2u);
  EXPECT_EQ(m.subMeshes()[0].slot, 0);
  EXPECT_EQ(m.subMeshes()[1].slot, 1);
  // A box is 6 faces of 2 triangles, 36 vertices.
  EXPECT_EQ(m.subMeshes()[1].count, 36) << "the shirt box alone is slot 1";
  EXPECT_NEAR(m.boundsMax().y, 2.25f, 1e-4f);
  EXPECT_NEAR(m.boundsMin().y, -1.5f, 1e-4f);
  // The mirrored leg box is the last 36 vertices of slot 0.
  const SubMesh& s0 = m.subMeshes()[0];
  // Parts keep their listed order within a slot, head before leg, which is why the leg's vertices
  // are at the end.
  for (int i = s0.first + s0.count - 36; i < s0.first + s0.count; i += 3) {
    const auto& v = m.vertices();
    const Vec3 a = v[static_cast<size_t>(i)].position, b = v[static_cast<size_t>(i + 1)].position,
               c = v[static_cast<size_t>(i + 2)].position;
    // The leg's own centre is subtracted because the outward test needs directions from the middle
    // of the box.
    EXPECT_LT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - Vec3(0, -1, 0)), 0.0f);
  }
}

TEST(MeshTest, BadMeshDataIsRejectedWithAReason) {
  Mesh empty;
  std::string error;
  EXPECT_FALSE(empty.Prepare(error));
  EXPECT_NE(error.find("primitive or at least one part"), std::string::npos) << error;

  Mesh noShape;
  // Only the second part is broken, so the index in the message shows that the right one is named.
  noShape.parts.resize(2);
  noShape.parts[1].shape = PrimitiveShape::None;
  error.clear();
  EXPECT_FALSE(noShape.Prepare(error));
  EXPECT_NE(error.find("parts[1].shape"), std::string::npos) << error;

  Mesh flat;
  MeshPart p;
  // The shape is valid, but zero scale collapses its triangles to a point.
  p.scale = {0, 0, 0};
  flat.parts = {p};
  error.clear();
  EXPECT_FALSE(flat.Prepare(error));
  EXPECT_NE(error.find("no visible triangles"), std::string::npos) << error;
}

TEST(MeshTest, VertexColourIsMeshColourTimesPartColour) {
  Mesh m;
  m.color = {0.5f, 1, 1, 1};
  MeshPart p;
  p.color = {1, 0, 1, 1};
  m.parts = {p};
  std::string error;
  ASSERT_TRUE(m.Prepare(error));
  // Channel by channel: 0.5 x 1, 1 x 0, 1 x 1.
  EXPECT_EQ(m.vertices()[0].color, PackColor({0.5f, 0, 1, 1}));
}

}  // namespace
}  // namespace horde
