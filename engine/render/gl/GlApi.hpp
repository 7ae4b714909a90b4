#pragma once

// OpenGL 3.3 core entry points, declared by the Khronos header and resolved by the system's GL
// library. Only the subset that OpenGL ES 3.0 shares is used, so the backend stays portable.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
