/*
 * Draws a frame of a scene with OpenGL into an offscreen target, then copies it to the window
 * unless that is offscreen too. Draw takes light, fog and sky from the scene's register, draws the
 * cameras in depth order and lays the overlay on top. For each camera, visible things become
 * instance records grouped into batches, uploaded once and drawn opaque first, then blended.
 * Trails, debug lines, labels and the overlay gather vertices in shared lists instead, which a
 * flush draws and empties. The steps share GL state as well as these lists, so each one relies on
 * what the one before left bound or switched on.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/debug_lines.h"
#include "platform/render/game_window.h"
#include "platform/render/gl_device_impl.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay_batch.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/render/trail_renderer.h"

namespace horde {

namespace {

// The look of a scene without its own light or settings: dusk.
struct Environment {
  // The way the light travels, not the way to its source: ReadEnvironment fills it from the
  // light's forward axis.
  Vec3 lightDir = glm::normalize(Vec3(-0.55f, -0.5f, 0.65f));
  Vec3 lightColor{1.1f, 0.88f, 0.66f};
  Vec3 ambientSky{0.36f, 0.42f, 0.60f};
  Vec3 ambientGround{0.22f, 0.18f, 0.17f};
  Vec3 fogColor{0.45f, 0.38f, 0.46f};
  // Start distance, end distance and an on/off flag of 1 or 0, packed to go out as one uniform.
  Vec3 fog{12.0f, 70.0f, 1.0f};
  Vec3 skyTop{0.13f, 0.15f, 0.32f};
  Vec3 skyHorizon{0.93f, 0.55f, 0.38f};
};

Vec3 Rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

// The six clip planes of a view-projection matrix, in world space with their normals pointing
// inwards. The near and far planes assume clip depth from -w to w.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // glm stores columns, so the transpose makes t[0] to t[3] the rows. A point is inside the left
    // plane when w + x >= 0, which is row 3 plus row 0.
    const Mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // Dividing all four components by the normal's length makes the plane equation give a true
    // distance, which Sees can compare with a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  // Rejects a sphere only when it lies wholly behind one plane. Near a corner it may keep one that
  // is just out of view, but it never drops one that shows.
  bool Sees(const Vec3& c, float r) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// Copies the columns in memory order; DrawBatches reads them back as four vec4 attributes 16 bytes
// apart.
void PutMatrix(InstanceData& d, const Mat4& m) {
  std::memcpy(d.model, &m[0][0], sizeof d.model);
}
void PutColor(InstanceData& d, const Color& c) {
  d.color[0] = c.r;
  d.color[1] = c.g;
  d.color[2] = c.b;
  d.color[3] = c.a;
}

}  // namespace

// The working state behind Renderer. The vectors are emptied and refilled rather than recreated,
// so their capacity carries over from frame to frame.
struct Renderer::Impl {
  GameWindow& window;
  GlDevice::Impl& dev;
  RenderStats* stats;

  // One submesh of one visible renderer. Sorting moves these small records while the matrices stay
  // put, and all submeshes of a renderer share one matrix.
  struct DrawItem {
    const Mesh* mesh;
    const Material* material;
    uint32_t model;  // index into `models`
    int sub;
    bool transparent;
  };
  // A run of `count` records in `instances`, starting at `first`, that share mesh, submesh and
  // material and so take one draw call.
  struct Batch {
    const Mesh* mesh;
    int sub;
    const Material* material;
    uint32_t first, count;
    bool transparent;
  };
  std::vector<Mat4> models;
  std::vector<DrawItem> items;
  std::vector<Batch> batches, particleBatches;
  std::vector<InstanceData> instances;
  std::vector<ColorVertex> colorVerts;
  std::vector<TexturedVertex> texVerts;
  std::vector<Camera*> cameras;
  std::vector<std::pair<const Material*, ParticleSystem*>> particleOrder;
  OverlayBatch overlay;
  std::function<void(OverlayBatch&)> overlayFill;
  Environment env;
  // White leaves a particle's own color unchanged when multiplied in, for systems that have no
  // material.
  Material particleDefault, shadowMaterial;

  Impl(GameWindow& w, RenderStats* s) : window(w), dev(w.device().impl()), stats(s) {
    models.reserve(4096);
    items.reserve(4096);
    batches.reserve(512);
    particleBatches.reserve(64);
    instances.reserve(8192);
    colorVerts.reserve(16384);
    texVerts.reserve(8192);
    cameras.reserve(8);
    particleOrder.reserve(256);
    overlay.Reserve(512, 256, 8192);
    particleDefault.color = {1, 1, 1, 1};
    shadowMaterial.unlit = true;
  }

  void ReadEnvironment(const RenderWorld* world);
  void DrawCamera(const RenderWorld& world, const Camera& cam, bool drawDebug);
  void DrawSky(const Mat4& viewProj);
  void CollectMeshes(const RenderWorld& world, const Camera& cam, const Frustum& frustum);
  void CollectShadowsAndParticles(const RenderWorld& world, const Camera& cam);
  void UploadInstances();
  void DrawBatches(const std::vector<Batch>& list, bool transparentPass);
  void SetMeshUniforms(const Mat4& viewProj, const Vec3& camPos);
  void DrawTrails(const RenderWorld& world, const Camera& cam);
  void DrawDebugLines();
  void FlushColor(GLenum mode);
  void DrawTexts(const RenderWorld& world, const Camera& cam, const Mat4& viewProj);
  void AppendText(std::string_view s, bool bold, const Vec3& origin, const Vec3& right, const Vec3& up, const Color& c);
  void DrawOverlay();
  void FlushTextured(GLuint texture, float coverage);
  GLuint PageTexture(const OverlayTexture& t);

  struct Page {
    GLuint texture = 0;
    int version = -1;
  };
  std::unordered_map<const void*, Page> pages;  // interface texture pages, uploaded once per version
};

// Returns the GL texture for a page, uploading it when it is new or its version has changed.
// Pixels changed under the same key and version are not picked up. The upload respecifies the
// whole image, so a new version may have another size.
GLuint Renderer::Impl::PageTexture(const OverlayTexture& t) {
  Page& p = pages[t.key];
  if (p.texture && p.version == t.version) return p.texture;
  if (!p.texture) glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels);
  // There are no mipmaps, and GL's default minifying filter needs them; without this line the
  // texture would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  p.version = t.version;
  return p.texture;
}

// Starts again from the dusk defaults each frame, so a light or settings object that has gone
// leaves nothing behind. With several signed in, only the first of each kind counts.
void Renderer::Impl::ReadEnvironment(const RenderWorld* world) {
  env = Environment{};
  if (!world) return;
  if (!world->lights().empty()) {
    const Light& l = *world->lights().front();
    env.lightDir = math::SafeNormalize(l.transform().forward());
    env.lightColor = Rgb(l.color) * l.intensity;
    env.ambientSky = Rgb(l.ambientColor);
    env.ambientGround = Rgb(l.ambientGroundColor);
  }
  if (!world->settings().empty()) {
    const RenderSettings& s = *world->settings().front();
    env.fogColor = Rgb(s.fogColor);
    env.fog = {s.fogStart, s.fogEnd, s.fog ? 1.0f : 0.0f};
    env.skyTop = Rgb(s.skyTopColor);
    env.skyHorizon = Rgb(s.skyHorizonColor);
  }
}

// Fills the view with three vertices and no vertex data. The inverse matrix lets the shader turn
// screen positions back into view directions. Depth is neither tested nor written, so everything
// drawn later lands in front, and both switches are restored for the meshes.
void Renderer::Impl::DrawSky(const Mat4& viewProj) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(dev.sky.id);
  const Mat4 inv = glm::inverse(viewProj);
  glUniformMatrix4fv(dev.sky.invViewProj, 1, GL_FALSE, &inv[0][0]);
  glUniform3fv(dev.sky.top, 1, &env.skyTop[0]);
  glUniform3fv(dev.sky.horizon, 1, &env.skyHorizon[0]);
  glUniform3fv(dev.sky.ground, 1, &env.fogColor[0]);
  glUniform3fv(dev.sky.sunDir, 1, &env.lightDir[0]);
  glUniform3fv(dev.sky.sunColor, 1, &env.lightColor[0]);
  glBindVertexArray(dev.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats->drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// Turns the renderers this camera can see into sorted batches. It appends to `instances` without
// clearing it, so DrawCamera must empty that list first.
void Renderer::Impl::CollectMeshes(const RenderWorld& world, const Camera& cam, const Frustum& frustum) {
  models.clear();
  items.clear();
  for (const MeshRenderer* r : world.renderers()) {
    const Mesh* mesh = r->mesh.Get();
    if (!mesh || mesh->vertices().empty() || !cam.SeesLayer(r->gameObject().layer())) continue;
    const Mat4 model = r->transform().LocalToWorld();
    const Vec3 s = r->transform().lossyScale();
    // The largest axis keeps the sphere big enough under uneven scale, and the absolute value
    // handles mirroring: scale (1, -3, 2) with a bounding radius of 0.5 gives 1.5.
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // The sphere is centred on the object's origin, so the mesh's radius has to be measured from
    // there. An object scaled to zero on all axes is dropped.
    if (scale <= 0 || !frustum.Sees(Vec3(model[3]), mesh->boundingRadius() * scale)) continue;
    const auto index = static_cast<uint32_t>(models.size());
    models.push_back(model);
    for (size_t i = 0; i < mesh->subMeshes().size(); ++i) {
      const Material* m = r->material(static_cast<size_t>(mesh->subMeshes()[i].slot));
      if (!m) m = &DefaultMaterial();
      items.push_back({mesh, m, index, static_cast<int>(i), m->transparent()});
    }
  }
  // Puts opaque items first, then brings equal mesh, submesh and material together. The addresses
  // serve only to group, and their order means nothing else.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.transparent != b.transparent) return b.transparent;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.sub != b.sub) return a.sub < b.sub;
    return a.material < b.material;
  });
  batches.clear();
  // Sorted items need comparing only with the last batch. Materials M, M, N on one submesh give
  // two batches, with counts 2 and 1.
  for (const DrawItem& it : items) {
    if (batches.empty() || batches.back().mesh != it.mesh || batches.back().sub != it.sub ||
        batches.back().material != it.material)
      batches.push_back({it.mesh, it.sub, it.material, static_cast<uint32_t>(instances.size()), 0, it.transparent});
    InstanceData d;
    PutMatrix(d, models[it.model]);
    // Color travels with each instance; the other material values are set as uniforms once per
    // batch.
    PutColor(d, it.material->color);
    instances.push_back(d);
    ++batches.back().count;
  }
}

// Adds shadows and then particles to `instances`, behind the meshes, so all three share one
// upload. Neither is tested against the frustum, only against the camera's layers.
void Renderer::Impl::CollectShadowsAndParticles(const RenderWorld& world, const Camera& cam) {
  particleBatches.clear();
  const Mesh* disc = Mesh::Builtin(PrimitiveShape::Disc);
  const uint32_t shadowFirst = static_cast<uint32_t>(instances.size());
  for (const BlobShadow* b : world.shadows()) {
    if (!cam.SeesLayer(b->gameObject().layer()) || b->radius <= 0) continue;
    const Vec3 p = b->transform().position() + Vec3(0, b->height, 0);
    InstanceData d;
    // The scale is the diameter, for a disc one unit wide: radius 1.5 gives 3 on x and z. The
    // rotation is identity, so the shadow stays level however its object is turned.
    PutMatrix(d, math::TRS(p, Quat(1, 0, 0, 0), Vec3(b->radius * 2, 1, b->radius * 2)));
    PutColor(d, {0.02f, 0.02f, 0.04f, b->opacity});
    instances.push_back(d);
  }
  if (instances.size() > shadowFirst)
    particleBatches.push_back(
        {disc, 0, &shadowMaterial, shadowFirst, static_cast<uint32_t>(instances.size()) - shadowFirst, true});

  particleOrder.clear();
  for (ParticleSystem* p : world.particleSystems())
    if (p->particleCount() > 0 && cam.SeesLayer(p->gameObject().layer()))
      particleOrder.emplace_back(p->material ? p->material.Get() : &particleDefault, p);
  // Systems with the same material become neighbours, so they can share one batch.
  std::sort(particleOrder.begin(), particleOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const Mesh* cube = Mesh::Builtin(PrimitiveShape::Box);
  for (const auto& [material, ps] : particleOrder) {
    // The shadow batch may be last here, but its material belongs to Impl alone, so the first
    // particle system still opens a batch of its own.
    if (particleBatches.empty() || particleBatches.back().material != material)
      particleBatches.push_back({cube, 0, material, static_cast<uint32_t>(instances.size()), 0, true});
    for (int i = 0; i < ps->particleCount(); ++i) {
      const Particle& q = ps->particles()[i];
      const float size = ps->SizeAt(q);
      InstanceData d;
      PutMatrix(d, math::TRS(q.position, math::AngleAxis(q.angle, q.axis), Vec3(size)));
      Color c = ps->ColorAt(q);
      // The material tints the particle, alpha included: 0.5 on both sides gives 0.25.
      c = {c.r * material->color.r, c.g * material->color.g, c.b * material->color.b, c.a * material->color.a};
      PutColor(d, c);
      instances.push_back(d);
      ++particleBatches.back().count;
    }
  }
}

// Runs after both collecting steps and before any DrawBatches. Passing null first gives the buffer
// fresh storage, so the driver need not wait for draws still reading the previous camera's data.
void Renderer::Impl::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, dev.instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), nullptr,
               GL_STREAM_DRAW);
  if (!instances.empty())
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                    instances.data());
}

// Leaves the mesh program in use, which DrawBatches needs for its per-material uniforms.
void Renderer::Impl::SetMeshUniforms(const Mat4& viewProj, const Vec3& camPos) {
  glUseProgram(dev.mesh.id);
  glUniformMatrix4fv(dev.mesh.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3fv(dev.mesh.cameraPos, 1, &camPos[0]);
  glUniform3fv(dev.mesh.lightDir, 1, &env.lightDir[0]);
  glUniform3fv(dev.mesh.lightColor, 1, &env.lightColor[0]);
  glUniform3fv(dev.mesh.ambientSky, 1, &env.ambientSky[0]);
  glUniform3fv(dev.mesh.ambientGround, 1, &env.ambientGround[0]);
  glUniform3fv(dev.mesh.fogColor, 1, &env.fogColor[0]);
  glUniform3fv(dev.mesh.fog, 1, &env.fog[0]);
}

// Draws the batches of one kind from a list and skips the others, so the same list can serve the
// opaque and the blended pass.
void Renderer::Impl::DrawBatches(const std::vector<Batch>& list, bool transparentPass) {
  for (const Batch& b : list) {
    if (b.transparent != transparentPass || b.count == 0) continue;
    const GpuMesh& g = dev.Upload(*b.mesh);
    const SubMesh& sub = b.mesh->subMeshes()[static_cast<size_t>(b.sub)];
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dev.instanceVbo);
    // The attributes are pointed at the batch's first record, since this draw call has no base
    // instance. With 80-byte records and first = 10, the matrix columns start at bytes 800, 816,
    // 832 and 848 and the color at 864. The pointers are kept in the mesh's vertex array, so they
    // must be set again for each batch.
    const size_t base = b.first * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + c * 16));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + 64));
    glUniform3f(dev.mesh.emission, b.material->emission.r, b.material->emission.g, b.material->emission.b);
    glUniform1f(dev.mesh.unlit, b.material->unlit ? 1.0f : 0.0f);
    glUniform3f(dev.mesh.rim, b.material->rim.r, b.material->rim.g, b.material->rim.b);
    glUniform1f(dev.mesh.rimPower, b.material->rimPower);
    glDrawArraysInstanced(GL_TRIANGLES, sub.first, sub.count, static_cast<GLsizei>(b.count));
    ++stats->drawCalls;
    stats->instances += static_cast<int>(b.count);
  }
}

// Draws what has gathered in `colorVerts` and empties it, so trails and debug lines can take turns
// with the list. The caller must already have the color program and its uniforms in place.
void Renderer::Impl::FlushColor(GLenum mode) {
  if (colorVerts.empty()) return;
  glBindVertexArray(dev.colorStream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, dev.colorStream.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colorVerts.size() * sizeof(ColorVertex)), colorVerts.data(),
               GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(colorVerts.size()));
  ++stats->drawCalls;
  colorVerts.clear();
}

// Builds each trail as a flat ribbon turned towards the camera and draws all trails in one call. A
// trail needs two points to have a direction.
void Renderer::Impl::DrawTrails(const RenderWorld& world, const Camera& cam) {
  const Vec3 eye = cam.transform().position();
  const double now = Time::time();
  for (const TrailRenderer* t : world.trails()) {
    if (!cam.SeesLayer(t->gameObject().layer()) || t->pointCount() < 2) continue;
    // Keeps the age division below from dividing by zero when a trail's time is zero.
    const float life = std::max(t->time, 1e-4f);
    auto edge = [&](int i, Vec3& left, Vec3& right, Color& c) {
      const Vec3 p = t->point(i).position;
      // The last point has no next one, so it looks back and the direction is reversed; otherwise
      // left and right would swap and twist the final piece.
      const int j = i + 1 < t->pointCount() ? i + 1 : i - 1;
      Vec3 along = t->point(j).position - p;
      if (j < i) along = -along;
      // Times are subtracted as doubles and only the small difference becomes a float, so a long
      // running clock costs no precision.
      const float k = math::Clamp01(static_cast<float>(now - t->point(i).time) / life);
      // Half the width at this age. With a time of 0.5, a point 0.125 old has k = 0.25; a trail
      // going from 0.4 to 0 is then 0.3 wide, or 0.15 to each side.
      const float w = math::Lerp(t->startWidth, t->endWidth, k) * 0.5f;
      // The cross product is at right angles to both the trail and the line to the eye, which
      // makes the ribbon show its full width.
      const Vec3 side = math::SafeNormalize(glm::cross(along, eye - p)) * w;
      left = p - side;
      right = p + side;
      c = Color::Lerp(t->startColor, t->endColor, k);
    };
    Vec3 l0, r0, l1, r1;
    Color c0, c1;
    edge(0, l0, r0, c0);
    for (int i = 1; i < t->pointCount(); ++i) {
      edge(i, l1, r1, c1);
      const ColorVertex a{l0.x, l0.y, l0.z, c0.r, c0.g, c0.b, c0.a}, b{r0.x, r0.y, r0.z, c0.r, c0.g, c0.b, c0.a};
      const ColorVertex c{r1.x, r1.y, r1.z, c1.r, c1.g, c1.b, c1.a}, d{l1.x, l1.y, l1.z, c1.r, c1.g, c1.b, c1.a};
      // Two triangles per piece, so three points give two pieces and 12 vertices.
      for (const ColorVertex& v : {a, b, c, a, c, d}) colorVerts.push_back(v);
      // The far edge becomes the next piece's near edge, which leaves no gap and works out each
      // point once.
      l0 = l1;
      r0 = r1;
      c0 = c1;
    }
  }
  FlushColor(GL_TRIANGLES);
}

void Renderer::Impl::DrawDebugLines() {
  if (!DebugLines::enabled()) return;
  for (const auto* list : {&DebugLines::persistentLines(), &DebugLines::frameLines()})
    for (const DebugLine& l : *list) {
      colorVerts.push_back({l.a.x, l.a.y, l.a.z, l.color.r, l.color.g, l.color.b, l.color.a});
      colorVerts.push_back({l.b.x, l.b.y, l.b.z, l.color.r, l.color.g, l.color.b, l.color.a});
    }
  FlushColor(GL_LINES);
}

void Renderer::Impl::AppendText(std::string_view s, bool bold, const Vec3& origin, const Vec3& right, const Vec3& up,
                                const Color& c) {
  // `origin` is the left end of the line's middle; right and up are one atlas pixel long.
  const float half = dev.atlas.lineHeight() * 0.5f;
  // Counted in atlas pixels; `right` turns it into the caller's units.
  float pen = 0;
  // NextCodepoint moves i on, as one character may take several bytes.
  for (size_t i = 0; i < s.size();) {
    const Glyph& g = dev.atlas.Get(bold, NextCodepoint(s, i));
    if (g.width > 0 && g.height > 0) {
      // Glyphs hang from the top of the line: with a line height of 40, a glyph 30 tall runs from
      // -10 to +20 around the origin.
      const Vec3 p00 = origin + right * pen + up * (half - g.height);
      const Vec3 p10 = p00 + right * g.width, p01 = p00 + up * g.height, p11 = p10 + up * g.height;
      // The lower corners take v1 and the upper ones v0, because v grows down the glyph.
      const TexturedVertex a{p00.x, p00.y, p00.z, g.u0, g.v1, c.r, c.g, c.b, c.a};
      const TexturedVertex b{p10.x, p10.y, p10.z, g.u1, g.v1, c.r, c.g, c.b, c.a};
      const TexturedVertex d{p11.x, p11.y, p11.z, g.u1, g.v0, c.r, c.g, c.b, c.a};
      const TexturedVertex e{p01.x, p01.y, p01.z, g.u0, g.v0, c.r, c.g, c.b, c.a};
      for (const TexturedVertex& v : {a, b, d, a, d, e}) texVerts.push_back(v);
    }
    // Glyphs without an image, such as a space, still move the pen.
    pen += g.advance;
  }
}

// Draws and empties `texVerts` with one texture; the textured program must be in use. Callers pass
// coverage 1 for the atlas and 0 for color pages and the plain white texture.
void Renderer::Impl::FlushTextured(GLuint texture, float coverage) {
  if (texVerts.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(dev.textured.texture, 0);
  glUniform1f(dev.textured.coverage, coverage);
  glBindVertexArray(dev.texturedStream.vao);
  glBindBuffer(GL_ARRAY_BUFFER, dev.texturedStream.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(texVerts.size() * sizeof(TexturedVertex)), texVerts.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(texVerts.size()));
  ++stats->drawCalls;
  texVerts.clear();
}

// Lays every label along the camera's right and up axes so it faces the view, centred on its
// object. All share the atlas and so go out in a single draw.
void Renderer::Impl::DrawTexts(const RenderWorld& world, const Camera& cam, const Mat4& viewProj) {
  if (!dev.atlas.ready() || world.texts().empty()) return;
  const Vec3 camRight = cam.transform().right(), camUp = cam.transform().up();
  for (const TextMesh* t : world.texts()) {
    if (t->text.empty() || !cam.SeesLayer(t->gameObject().layer())) continue;
    // World units per atlas pixel. Size 0.5, scale 2 and a line height of 40 give 0.025, so text
    // 200 pixels wide spans 5 units and starts 2.5 to the left.
    const float k = t->characterSize * std::fabs(t->transform().lossyScale().y) / dev.atlas.lineHeight();
    const float width = dev.atlas.Measure(t->bold, t->text) * k;
    const Vec3 origin = t->transform().position() - camRight * (width * 0.5f);
    AppendText(t->text, t->bold, origin, camRight * k, camUp * k, t->color);
  }
  // Without the depth test, labels show through whatever stands in front of them.
  glDisable(GL_DEPTH_TEST);
  glUseProgram(dev.textured.id);
  glUniformMatrix4fv(dev.textured.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  FlushTextured(dev.atlasTexture, 1.0f);
  glEnable(GL_DEPTH_TEST);
}

// Draws one camera's whole view. It expects depth writes, depth test and culling to be on, and
// leaves them so for the next camera.
void Renderer::Impl::DrawCamera(const RenderWorld& world, const Camera& cam, bool drawDebug) {
  const Mat4 view = cam.ViewMatrix();
  const Mat4 viewProj = cam.ProjectionMatrix() * view;
  const Vec3 eye = cam.transform().position();
  // Clearing depth obeys the depth mask, so the mask must be on here. Skybox skips the color clear
  // because the sky covers the view; Depth and Nothing keep the picture of earlier cameras.
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawSky(viewProj);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  instances.clear();
  CollectMeshes(world, cam, Frustum(viewProj));
  CollectShadowsAndParticles(world, cam);
  UploadInstances();

  SetMeshUniforms(viewProj, eye);
  glDisable(GL_BLEND);
  DrawBatches(batches, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended things are still hidden by solid ones but do not write depth, so they cannot cut holes
  // in each other.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls these faces slightly towards the viewer, so a shadow lying on the ground does not
  // flicker against it.
  glPolygonOffset(-1.0f, -1.0f);
  DrawBatches(particleBatches, true);  // shadows first, then particles
  glDisable(GL_POLYGON_OFFSET_FILL);
  DrawBatches(batches, true);

  glUseProgram(dev.color.id);
  glUniformMatrix4fv(dev.color.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3fv(dev.color.cameraPos, 1, &eye[0]);
  glUniform3fv(dev.color.fogColor, 1, &env.fogColor[0]);
  glUniform3fv(dev.color.fog, 1, &env.fog[0]);
  // A ribbon may wind either way depending on where the eye is, so back faces have to be drawn
  // too.
  glDisable(GL_CULL_FACE);
  DrawTrails(world, cam);
  if (drawDebug) {
    // The zero in the last place is the fog switch, so debug lines keep their color at a distance.
    const Vec3 noFog(0, 1, 0);
    glUniform3fv(dev.color.fog, 1, &noFog[0]);
    DrawDebugLines();
  }
  glDepthMask(GL_TRUE);
  DrawTexts(world, cam, viewProj);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

// Refills the overlay through the callback and draws it in item order, later items on top.
// Neighbouring items with the same texture share a draw call.
void Renderer::Impl::DrawOverlay() {
  overlay.Clear();
  if (overlayFill) overlayFill(overlay);
  if (overlay.items().empty()) return;
  const float w = static_cast<float>(dev.width), h = static_cast<float>(dev.height);
  // One unit is one pixel, with the origin at the bottom left and y pointing up.
  const Mat4 ortho = glm::orthoLH_NO(0.0f, w, 0.0f, h, -1.0f, 1.0f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(dev.textured.id);
  glUniformMatrix4fv(dev.textured.viewProj, 1, GL_FALSE, &ortho[0][0]);
  // Plain rectangles and text share the atlas; a sprite switches texture.
  GLuint current = dev.atlasTexture ? dev.atlasTexture : dev.whiteTexture;
  float coverage = dev.atlasTexture ? 1.0f : 0.0f;
  // Vertices already gathered belong to the old texture, so they must be flushed before switching.
  // Atlas, page, atlas therefore takes three draws, which keeps the items in order.
  auto use = [&](GLuint tex, float cov) {
    if (tex == current && cov == coverage) return;
    FlushTextured(current, coverage);
    current = tex;
    coverage = cov;
  };
  // A point in the texture that is solid, so a plain rectangle sampled there shows just its own
  // color.
  const float su = dev.atlas.ready() ? dev.atlas.solidU() : 0.5f, sv = dev.atlas.ready() ? dev.atlas.solidV() : 0.5f;
  for (const OverlayBatch::Item& item : overlay.items()) {
    if (!item.isText) {
      const OverlayBatch::Quad& q = overlay.quad(item.index);
      const OverlayTexture& t = q.texture;
      Vec2 uv[4] = {{su, sv}, {su, sv}, {su, sv}, {su, sv}};
      // A quad without a usable texture is drawn as a plain rectangle instead.
      if (t.key && t.pixels && t.width > 0 && t.height > 0) {
        use(PageTexture(t), 0.0f);
        for (int k = 0; k < 4; ++k) uv[k] = q.uv[k];
      } else {
        use(dev.atlasTexture ? dev.atlasTexture : dev.whiteTexture, dev.atlasTexture ? 1.0f : 0.0f);
      }
      const Color& c = q.color;
      TexturedVertex v[4];
      for (int k = 0; k < 4; ++k) v[k] = {q.p[k].x, q.p[k].y, 0, uv[k].x, uv[k].y, c.r, c.g, c.b, c.a};
      // The corners go round the edge, so 0-1-2 and 0-2-3 cover the quad.
      for (int k : {0, 1, 2, 0, 2, 3}) texVerts.push_back(v[k]);
    } else if (dev.atlas.ready()) {
      const OverlayBatch::Text& t = overlay.text(item.index);
      use(dev.atlasTexture, 1.0f);
      const std::string_view s = overlay.textOf(t);
      const float k = t.pixelHeight / dev.atlas.lineHeight();
      const float width = dev.atlas.Measure(t.bold, s) * k;
      // Here x is the anchor: text 100 wide at 400 starts at 400, 350 or 300 for left, center or
      // right.
      float x = t.position.x;
      if (t.align == TextAlign::Center)
        x -= width * 0.5f;
      else if (t.align == TextAlign::Right)
        x -= width;
      AppendText(s, t.bold, Vec3(x, t.position.y, 0), Vec3(k, 0, 0), Vec3(0, k, 0), t.color);
    }
  }
  // The last run has no texture switch after it to flush it.
  FlushTextured(current, coverage);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

// Impl keeps the address of stats_ and counts straight into it, so a Renderer must stay where it
// was built.
Renderer::Renderer(GameWindow& window) : impl_(std::make_unique<Impl>(window, &stats_)) {}
// Deleting textures needs a live GL context, and Impl refers to the window and its device, so the
// window must outlive the renderer.
Renderer::~Renderer() {
  for (auto& [key, page] : impl_->pages) glDeleteTextures(1, &page.texture);
}

// Replaces any earlier callback; an empty function leaves the overlay blank.
void Renderer::SetOverlay(std::function<void(OverlayBatch&)> fill) {
  impl_->overlayFill = std::move(fill);
}
int Renderer::width() const {
  return impl_->dev.width;
}
int Renderer::height() const {
  return impl_->dev.height;
}

void Renderer::SceneLoaded(Scene& scene) {
  RenderWorld::Of(scene).SceneLoaded(scene);
}

// Draws the frame into the offscreen target without showing it. The target is sized before the
// cameras are told the screen size, and that comes before any camera matrix is asked for. A scene
// without a register still gets the background and the overlay.
void Renderer::Draw(Scene& scene) {
  Impl& m = *impl_;
  stats_ = {};
  int w = 0, h = 0;
  m.window.DrawableSize(w, h);
  m.dev.EnsureTarget(w, h);
  Camera::SetScreenSize(m.dev.width, m.dev.height);
  glBindFramebuffer(GL_FRAMEBUFFER, m.dev.fbo);
  glViewport(0, 0, m.dev.width, m.dev.height);
  glEnable(GL_DEPTH_TEST);
  // Lets a surface at exactly the same depth as an earlier one still be drawn.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
  glClearColor(0.05f, 0.05f, 0.07f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const RenderWorld* world = scene.FindSystem<RenderWorld>();
  m.ReadEnvironment(world);
  if (world) {
    m.cameras.clear();
    // Sorted in a copy, so the register keeps its own order and indices.
    for (Camera* c : world->cameras()) m.cameras.push_back(c);
    // Few cameras: an insertion sort keeps equal depths in sign-in order and allocates nothing.
    for (size_t i = 1; i < m.cameras.size(); ++i)
      for (size_t j = i; j > 0 && m.cameras[j]->depth < m.cameras[j - 1]->depth; --j)
        std::swap(m.cameras[j], m.cameras[j - 1]);
    bool debugDrawn = false;
    for (const Camera* c : m.cameras) {
      // Debug lines belong to the world view: the first camera that draws the default layer.
      const bool debug = !debugDrawn && c->SeesLayer(0);
      debugDrawn = debugDrawn || debug;
      m.DrawCamera(*world, *c, debug);
      ++stats_.cameras;
    }
  }
  m.DrawOverlay();
  // Comes after every camera, since until then the frame's lines may still be drawn, and runs even
  // when no camera drew them.
  DebugLines::EndFrame();
}

// An offscreen window stops after Draw, with the picture left in the target for ReadPixels.
void Renderer::Render(Scene& scene) {
  Draw(scene);
  if (impl_->window.offscreen()) return;
  GlDevice::Impl& dev = impl_->dev;
  const GLuint src = dev.Resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Source and destination have the same size, so pixels are copied one to one and nearest
  // filtering loses nothing.
  glBlitFramebuffer(0, 0, dev.width, dev.height, 0, 0, dev.width, dev.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  impl_->window.Present();
}

// Copies the last frame as four bytes per pixel, bottom row first as GL delivers it. Returns
// false, leaving the arguments alone, when there is no target yet.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  GlDevice::Impl& dev = impl_->dev;
  if (!dev.fbo) return false;
  width = dev.width;
  height = dev.height;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, dev.Resolve());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Reading changes the bound framebuffer, so the drawing target is put back for whatever draws
  // next.
  glBindFramebuffer(GL_FRAMEBUFFER, dev.fbo);
  return true;
}

// Counts y from the bottom. A position outside the target, or no target at all, gives transparent
// black, which a real pixel could also hold.
Color Renderer::ReadPixel(int x, int y) {
  GlDevice::Impl& dev = impl_->dev;
  if (!dev.fbo || x < 0 || y < 0 || x >= dev.width || y >= dev.height) return {0, 0, 0, 0};
  uint8_t p[4] = {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, dev.Resolve());
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  glBindFramebuffer(GL_FRAMEBUFFER, dev.fbo);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Renderer::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) return false;
  // Blending changes the target's alpha too: 0.5 drawn over 1 leaves 0.25 + 0.5 = 0.75. Forcing
  // 255 keeps such places from being see-through in the image.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!WritePng(path, rgba, w, h)) {
    Log::Error("screenshot: cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  Log::Info("screenshot: " + path);
  return true;
}

}  // namespace horde
