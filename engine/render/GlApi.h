#pragma once
// OpenGL 3.3 core entry points. On desktop Linux the GL library exports them directly; a phone
// build would put a loader here instead.

#ifdef __EMSCRIPTEN__
// The page's WebGL 2 is OpenGL ES 3.0: the same calls, and shaders in GLSL ES 3.00.
#include <GLES3/gl3.h>
#define HUNT_GLSL_VERSION "#version 300 es\nprecision highp float;\n"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#define HUNT_GLSL_VERSION "#version 330 core\n"
#endif
