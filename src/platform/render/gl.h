#pragma once
// Private to the render module's .cpp files: the OpenGL 3.3 core entry points. Never include this
// from a header that game code sees.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
