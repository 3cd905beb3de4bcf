#pragma once
// Private: the shader sources. They are written in the common subset of GLSL 3.30 core and GLSL ES
// 3.00, so the device only prepends the version line of the platform.
namespace horde::shaders {

// Instanced flat-shaded meshes. Normals come from the screen-space slope of the world position, so
// every face is flat whatever the scale of its instance.
extern const char* kMeshVertex;
extern const char* kMeshFragment;
// The dusk sky gradient behind everything, from one full-screen triangle.
extern const char* kSkyVertex;
extern const char* kSkyFragment;
// Coloured lines and ribbons (debug lines, trails), with fog.
extern const char* kColorVertex;
extern const char* kColorFragment;
// Textured, coloured quads: 3D labels and the interface. The atlas holds coverage in red.
extern const char* kTexturedVertex;
extern const char* kTexturedFragment;

}  // namespace horde::shaders
