#pragma once
// OpenGL 3.3 core entry points. On desktop Linux the GL library exports them directly; a phone
// build would put a loader here instead.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
