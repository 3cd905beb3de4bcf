#pragma once
// Low-poly geometry: one primitive, or a composition of primitive parts each with its own local pose,
// colour and material slot. Prepare() builds the triangles on the CPU, so scene data loads without a
// GL context; the renderer uploads a mesh the first time it draws it.
//
// Primitive sizes: box, sphere and cylinder fill the unit cube centred on the origin; the capsule is
// 1 wide and 2 tall along y; the plane is 1 x 1 on x/z facing +y; the disc is 1 across on x/z.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/type_info.h"

namespace horde {

enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Plane, Disc };

}  // namespace horde

HORDE_ENUM(horde::PrimitiveShape,
           {{"None", 0}, {"Box", 1}, {"Sphere", 2}, {"Capsule", 3}, {"Cylinder", 4}, {"Plane", 5}, {"Disc", 6}})

namespace horde {

struct MeshPart {
  HORDE_STRUCT(MeshPart)
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  Color color{1, 1, 1, 1};
  int materialSlot = 0;
  int segments = 0;  // 0: the shape's low-poly default
};

// One vertex of a flat-shaded triangle list; normals come from the face in the shader.
struct MeshVertex {
  Vec3 position;
  uint32_t color;  // RGBA8, multiplied with the material colour
};

// The triangles of one material slot: vertices [first, first + count).
struct SubMesh {
  int slot = 0;
  int first = 0;
  int count = 0;
};

class Mesh : public Asset {
  HORDE_ASSET(Mesh)
 public:
  PrimitiveShape primitive = PrimitiveShape::None;
  int segments = 0;
  Color color{1, 1, 1, 1};
  std::vector<MeshPart> parts;

  bool Prepare(std::string& error) override;
  // Built from its own parts alone.
  bool PreparesOnAnyThread() const override { return true; }

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }
  // Radius of a sphere around the local origin holding every vertex.
  float boundingRadius() const { return radius_; }

  // A shared, prepared mesh of one primitive (lives for the whole run).
  static const Mesh* Builtin(PrimitiveShape shape);

  // Where the renderer keeps this mesh's GPU copy; valid only for the device whose serial matches.
  mutable uint32_t gpuSerial = 0;
  mutable int gpuIndex = -1;

 private:
  std::vector<MeshVertex> vertices_;
  std::vector<SubMesh> subMeshes_;
  Vec3 boundsMin_{0, 0, 0}, boundsMax_{0, 0, 0};
  float radius_ = 0;
};

uint32_t PackColor(const Color& c);

}  // namespace horde
