#pragma once
// Private to the render module: the GL objects the device owns, for the renderer's draw code.
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/gl.h"
#include "platform/render/gl_device.h"
#include "platform/render/glyph_atlas.h"

namespace horde {

class Mesh;

struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
};

// Per-instance data of the mesh shader.
struct InstanceData {
  float model[16];
  float color[4];
};

struct MeshProgram {
  GLuint id = 0;
  GLint viewProj, cameraPos, lightDir, lightColor, ambientSky, ambientGround, emission, unlit, rim, rimPower, fogColor,
      fog;
};
struct SkyProgram {
  GLuint id = 0;
  GLint invViewProj, top, horizon, ground, sunDir, sunColor;
};
struct ColorProgram {
  GLuint id = 0;
  GLint viewProj, cameraPos, fogColor, fog;
};
struct TexturedProgram {
  GLuint id = 0;
  GLint viewProj, texture, coverage;
};

struct ColorVertex {
  float x, y, z;
  float r, g, b, a;
};
struct TexturedVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

// A vertex stream refilled every frame (orphaned, so the GPU never waits on the CPU).
struct StreamBuffer {
  GLuint vao = 0;
  GLuint vbo = 0;
};

struct GlDevice::Impl {
  void* window = nullptr;   // SDL_Window*
  void* context = nullptr;  // SDL_GLContext
  std::string rendererName;
  uint32_t serial = 0;
  bool es = false;
  int samples = 0;

  MeshProgram mesh;
  SkyProgram sky;
  ColorProgram color;
  TexturedProgram textured;
  GLuint emptyVao = 0;
  GLuint instanceVbo = 0;
  StreamBuffer colorStream, texturedStream;
  std::vector<GpuMesh> meshes;

  GLuint whiteTexture = 0;
  GLuint atlasTexture = 0;
  GlyphAtlas atlas;

  // The picture: drawn into `fbo` (multisampled when asked), resolved into `resolveFbo` for reading
  // and for showing.
  int width = 0, height = 0;
  GLuint fbo = 0, colorRb = 0, depthRb = 0;
  GLuint resolveFbo = 0, resolveRb = 0;

  bool Init(int samples, std::string* error);
  void Shutdown();
  void EnsureTarget(int w, int h);
  // The GPU copy of a mesh, uploaded on first use.
  const GpuMesh& Upload(const Mesh& mesh);
  // Copies the picture into the resolve target (a no-op without multisampling).
  GLuint Resolve();
};

}  // namespace horde
