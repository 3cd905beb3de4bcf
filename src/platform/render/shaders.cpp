#include "platform/render/shaders.h"

namespace horde::shaders {

// A vertex in (or a hair off) the plane of the eye has a clip-space w of about zero. It lies
// outside the view and is clipped away, but Chromium's software WebGL (what a browser without a
// usable GPU draws with, and the browser test's renderer) mishandles such a triangle: at w = 0 every
// pixel gets one corner's values, at |w| = 1e-5 the triangle is dropped; |w| = 1e-4 draws right.
// The start screen met it: the eye stands exactly over the seam of two road pieces, so the near
// road was drawn black (the normal below came out NaN) until the player moved. Keeping |w| at
// least 1/10000 of the vertex's largest other coordinate moves only vertices ten thousand times
// farther out than the screen's edge; an edge through one turns by about 1/10000 of a radian.
#define HORDE_OFF_EYE_PLANE                                            \
  "vec4 OffEyePlane(vec4 p) {\n"                                       \
  "  float least = max(max(abs(p.x), abs(p.y)), abs(p.z)) * 1.0e-4;\n" \
  "  if (abs(p.w) < least) p.w = p.w < 0.0 ? -least : least;\n"        \
  "  return p;\n"                                                      \
  "}\n"

const char* kMeshVertex = HORDE_OFF_EYE_PLANE R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec4 i_model0;
layout(location = 3) in vec4 i_model1;
layout(location = 4) in vec4 i_model2;
layout(location = 5) in vec4 i_model3;
layout(location = 6) in vec4 i_color;
uniform mat4 u_viewProj;
out vec3 v_world;
out vec4 v_color;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_color = a_color * i_color;
  gl_Position = OffEyePlane(u_viewProj * world);
}
)";

const char* kMeshFragment = R"(
precision highp float;
in vec3 v_world;
in vec4 v_color;
uniform vec3 u_cameraPos;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_emission;
uniform float u_unlit;
uniform vec3 u_rim;
uniform float u_rimPower;
uniform vec3 u_fogColor;
uniform vec3 u_fog;
out vec4 o_color;
void main() {
  vec3 toCamera = u_cameraPos - v_world;
  // The face's normal from the position's change across the pixel. Where that change vanishes (a
  // face seen exactly edge-on, a rasteriser's degenerate fill) the face is taken to look at the
  // eye: normalising a zero vector gives NaN, which is stored as black.
  vec3 across = cross(dFdx(v_world), dFdy(v_world));
  float size = length(across);
  vec3 n = size > 1.0e-12 ? across / size : normalize(toCamera);
  if (dot(n, toCamera) < 0.0) n = -n;
  float diffuse = max(dot(n, -u_lightDir), 0.0);
  vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
  vec3 lit = v_color.rgb * (ambient + u_lightColor * diffuse);
  float facing = clamp(dot(n, normalize(toCamera)), 0.0, 1.0);
  vec3 c = mix(lit, v_color.rgb, u_unlit) + u_emission + u_rim * pow(1.0 - facing, u_rimPower);
  float f = clamp((length(toCamera) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0) * u_fog.z;
  o_color = vec4(mix(c, u_fogColor, f), v_color.a);
}
)";

const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
precision highp float;
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
out vec4 o_color;
void main() {
  vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
  vec4 near = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - near.xyz / near.w);
  float up = d.y;
  vec3 sky = mix(u_horizon, u_top, pow(clamp(up, 0.0, 1.0), 0.55));
  vec3 c = up >= 0.0 ? sky : mix(u_horizon, u_ground, clamp(-up * 4.0, 0.0, 1.0));
  float sun = max(dot(d, -u_sunDir), 0.0);
  c += u_sunColor * (pow(sun, 64.0) * 0.9 + pow(sun, 6.0) * 0.18);
  o_color = vec4(c, 1.0);
}
)";

const char* kColorVertex = HORDE_OFF_EYE_PLANE R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProj;
out vec3 v_world;
out vec4 v_color;
void main() {
  v_world = a_position;
  v_color = a_color;
  gl_Position = OffEyePlane(u_viewProj * vec4(a_position, 1.0));
}
)";

const char* kColorFragment = R"(
precision highp float;
in vec3 v_world;
in vec4 v_color;
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform vec3 u_fog;
out vec4 o_color;
void main() {
  float f = clamp((length(u_cameraPos - v_world) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0) * u_fog.z;
  o_color = vec4(mix(v_color.rgb, u_fogColor, f), v_color.a);
}
)";

const char* kTexturedVertex = HORDE_OFF_EYE_PLANE R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = OffEyePlane(u_viewProj * vec4(a_position, 1.0));
}
)";

const char* kTexturedFragment = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_coverage;
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  vec4 c = mix(t, vec4(1.0, 1.0, 1.0, t.r), u_coverage);
  o_color = v_color * c;
}
)";

}  // namespace horde::shaders
