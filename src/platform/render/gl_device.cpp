/*
 * Owns a GL context and what is drawn with it: four shader programs, streaming buffers, a white
 * texture, the font atlas, uploaded meshes and the picture target. Create makes the context and
 * Init fills it; the target waits for EnsureTarget and each mesh for its first Upload. The context
 * must be current for all of these calls. Object names left at zero mean "not made", which lets
 * Shutdown clean up after an Init that stopped early.
 */
#include "platform/render/gl_device.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/core/log.h"
#include "platform/render/gl_device_impl.h"
#include "platform/render/mesh.h"
#include "platform/render/shaders.h"

namespace horde {

namespace {
// Each device that completes Init takes a fresh number, so the index a mesh remembers from an
// earlier device no longer matches and the mesh is uploaded again.
uint32_t gNextSerial = 1;

GLuint Compile(GLenum type, const char* body, bool es, std::string* error) {
  const char* header = es ? "#version 300 es\n" : "#version 330 core\n";
  // GLSL wants the version line first, so it is passed as a separate string and the same body
  // serves desktop and ES. A body must not carry a version line of its own.
  const char* sources[2] = {header, body};
  GLuint s = glCreateShader(type);
  glShaderSource(s, 2, sources, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, bool es, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, es, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, es, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The program keeps attached shaders alive; deleting them now only marks them, and they go when
  // the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void MakeStream(StreamBuffer& s, bool textured) {
  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  // The vertex array records each attribute together with the buffer bound at that moment, so both
  // binds must come before the pointers. The buffer gets no storage yet.
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  if (textured) {
    const GLsizei stride = sizeof(TexturedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TexturedVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TexturedVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(TexturedVertex, r)));
  } else {
    const GLsizei stride = sizeof(ColorVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ColorVertex, r)));
  }
  glBindVertexArray(0);
}

void DeleteStream(StreamBuffer& s) {
  if (s.vbo) glDeleteBuffers(1, &s.vbo);
  if (s.vao) glDeleteVertexArrays(1, &s.vao);
  // Zeroed names turn a second call into a no-op.
  s = {};
}
}  // namespace

bool GlDevice::Impl::Init(int wantSamples, std::string* error) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  rendererName = renderer ? renderer : "unknown";
  es = version && std::strstr(version, "OpenGL ES") != nullptr;
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Versions compare as two digits: desktop 3.2 gives 32 and is refused, while ES 3.0 gives 30 and
  // passes.
  if (major * 10 + minor < (es ? 30 : 33)) {
    if (error)
      *error = std::string("OpenGL 3.3 or ES 3.0 is needed; the context offers ") + (version ? version : "nothing");
    return false;
  }
  if (wantSamples > 1) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(wantSamples, static_cast<int>(maxSamples));
    // One sample is no multisampling, and 0 sends EnsureTarget down its plain path without a
    // resolve buffer.
    if (samples < 2) samples = 0;
  }
  mesh.id = Link(shaders::kMeshVertex, shaders::kMeshFragment, es, error);
  sky.id = Link(shaders::kSkyVertex, shaders::kSkyFragment, es, error);
  color.id = Link(shaders::kColorVertex, shaders::kColorFragment, es, error);
  textured.id = Link(shaders::kTexturedVertex, shaders::kTexturedFragment, es, error);
  // All four are linked before the check, so after several failures `error` holds the last
  // message. Returning here is enough: Create drops the device, whose destructor frees whatever
  // was made.
  if (!mesh.id || !sky.id || !color.id || !textured.id) return false;
  // A uniform the GLSL compiler dropped as unused gives -1, which GL silently ignores when it is
  // set.
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  mesh.viewProj = u(mesh.id, "u_viewProj");
  mesh.cameraPos = u(mesh.id, "u_cameraPos");
  mesh.lightDir = u(mesh.id, "u_lightDir");
  mesh.lightColor = u(mesh.id, "u_lightColor");
  mesh.ambientSky = u(mesh.id, "u_ambientSky");
  mesh.ambientGround = u(mesh.id, "u_ambientGround");
  mesh.emission = u(mesh.id, "u_emission");
  mesh.unlit = u(mesh.id, "u_unlit");
  mesh.rim = u(mesh.id, "u_rim");
  mesh.rimPower = u(mesh.id, "u_rimPower");
  mesh.fogColor = u(mesh.id, "u_fogColor");
  mesh.fog = u(mesh.id, "u_fog");
  sky.invViewProj = u(sky.id, "u_invViewProj");
  sky.top = u(sky.id, "u_top");
  sky.horizon = u(sky.id, "u_horizon");
  sky.ground = u(sky.id, "u_ground");
  sky.sunDir = u(sky.id, "u_sunDir");
  sky.sunColor = u(sky.id, "u_sunColor");
  color.viewProj = u(color.id, "u_viewProj");
  color.cameraPos = u(color.id, "u_cameraPos");
  color.fogColor = u(color.id, "u_fogColor");
  color.fog = u(color.id, "u_fog");
  textured.viewProj = u(textured.id, "u_viewProj");
  textured.texture = u(textured.id, "u_texture");
  textured.coverage = u(textured.id, "u_coverage");

  // A core profile cannot draw without a vertex array bound, even when the shader reads no
  // attributes; this one has none.
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceVbo);
  MakeStream(colorStream, false);
  MakeStream(texturedStream, true);

  // GL assumes rows padded to 4 bytes by default. With one byte per pixel, an atlas 510 wide would
  // be read as if its rows were 512 apart, and the glyphs would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; without them this texture would be incomplete
  // and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  std::string fontError;
  // Missing fonts are not fatal: the device still works, only without text.
  if (atlas.Build(kTextRegularFont, kTextBoldFont, kTextPixelSize, &fontError)) {
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    Log::Warn(fontError + " (text is not drawn)");
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  // Taken last, so a failed Init uses up no number.
  serial = gNextSerial++;
  return true;
}

void GlDevice::Impl::EnsureTarget(int w, int h) {
  if (w == width && h == height && fbo) return;
  // A zero size, as from a minimised window, would make the framebuffer incomplete, hence at least
  // one pixel each way.
  width = std::max(1, w);
  height = std::max(1, h);
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (colorRb) glDeleteRenderbuffers(1, &colorRb);
  if (depthRb) glDeleteRenderbuffers(1, &depthRb);
  if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
  if (resolveRb) glDeleteRenderbuffers(1, &resolveRb);
  // resolveFbo stays 0 unless it is made again below, and Resolve takes that as "nothing to
  // resolve".
  fbo = colorRb = depthRb = resolveFbo = resolveRb = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &colorRb);
  glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
  if (samples > 1)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
  glGenRenderbuffers(1, &depthRb);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
  // Depth must have the same sample count as colour, or the framebuffer is incomplete.
  if (samples > 1)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("render: the picture target is incomplete");
  // Multisampled pixels cannot be read back directly, so a plain colour copy of the same size
  // receives them. It needs no depth.
  if (samples > 1) {
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glGenRenderbuffers(1, &resolveRb);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // The resolve setup changed the binding; drawing is to go into the main target.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

// Answers a framebuffer whose colour can be read. Without multisampling that is the target itself
// and no binding changes; otherwise the read and draw bindings are left changed, so bind again
// before drawing on.
GLuint GlDevice::Impl::Resolve() {
  if (!resolveFbo) return fbo;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
  // Source and destination rectangles must match, because a multisampled blit cannot scale.
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  return resolveFbo;
}

const GpuMesh& GlDevice::Impl::Upload(const Mesh& m) {
  // Vertices are sent once per device: a hit returns the stored mesh without looking at them, so
  // later edits to the vertices do not show.
  if (m.gpuSerial == serial && m.gpuIndex >= 0) return meshes[static_cast<size_t>(m.gpuIndex)];
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices().size() * sizeof(MeshVertex)), m.vertices().data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  // Normalised bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Attributes 2 to 6 step once per instance instead of once per vertex. Only their switches and
  // divisors are recorded here; their pointers must be set with this vertex array bound before a
  // draw.
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  m.gpuSerial = serial;
  // The size before the push is the new entry's index. It stays valid because entries are only
  // appended until Shutdown.
  m.gpuIndex = static_cast<int>(meshes.size());
  meshes.push_back(g);
  return meshes.back();
}

// Needs this device's context current. GL ignores zero names on deletion, so parts that were never
// made need no checks.
void GlDevice::Impl::Shutdown() {
  for (GpuMesh& g : meshes) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteVertexArrays(1, &g.vao);
  }
  meshes.clear();
  DeleteStream(colorStream);
  DeleteStream(texturedStream);
  GLuint buffers[] = {instanceVbo};
  glDeleteBuffers(1, buffers);
  glDeleteVertexArrays(1, &emptyVao);
  GLuint textures[] = {whiteTexture, atlasTexture};
  glDeleteTextures(2, textures);
  GLuint fbos[] = {fbo, resolveFbo};
  glDeleteFramebuffers(2, fbos);
  GLuint rbs[] = {colorRb, depthRb, resolveRb};
  glDeleteRenderbuffers(3, rbs);
  for (GLuint p : {mesh.id, sky.id, color.id, textured.id}) glDeleteProgram(p);
}

GlDevice::GlDevice() : impl_(std::make_unique<Impl>()) {}

GlDevice::~GlDevice() {
  if (impl_->context) {
    // Object names mean something only within their own context; with another one current,
    // Shutdown would delete that one's objects. The window must therefore still exist here.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(impl_->window), static_cast<SDL_GLContext>(impl_->context));
    impl_->Shutdown();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(impl_->context));
  }
}

const std::string& GlDevice::rendererName() const {
  return impl_->rendererName;
}
uint32_t GlDevice::serial() const {
  return impl_->serial;
}

std::unique_ptr<GlDevice> GlDevice::Create(void* sdlWindow, int samples, std::string* error) {
  auto* window = static_cast<SDL_Window*>(sdlWindow);
  SDL_GLContext ctx = SDL_GL_CreateContext(window);
  if (!ctx) {
    if (error) *error = std::string("cannot make a GL context: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlDevice> d(new GlDevice());
  d->impl_->window = window;
  // Handed over before Init, so that a failed Init also deletes the context through the
  // destructor.
  d->impl_->context = ctx;
  if (!d->impl_->Init(samples, error)) return nullptr;
  return d;
}

}  // namespace horde
