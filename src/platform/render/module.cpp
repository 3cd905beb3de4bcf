/*
 * Touches the StaticType of each reflected render type in one place, covering assets, the MeshPart
 * struct and components alike. A new type that scene data should be able to name needs its own
 * line in this list.
 */
#include "platform/render/module.h"

#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/level_lighting.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/render/trail_renderer.h"

namespace horde {

void RegisterRenderTypes() {
  Material::StaticType();
  MeshPart::StaticType();
  Mesh::StaticType();
  MeshRenderer::StaticType();
  Camera::StaticType();
  Light::StaticType();
  RenderSettings::StaticType();
  LevelLighting::StaticType();
  BlobShadow::StaticType();
  ParticleSystem::StaticType();
  TrailRenderer::StaticType();
  TextMesh::StaticType();
}

}  // namespace horde
