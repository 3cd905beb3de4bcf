#pragma once
// Private to the render module's .cpp files: the OpenGL 3.3 core entry points (OpenGL ES 3.0, that
// is WebGL 2, in the browser build). Never include this from a header that game code sees.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
