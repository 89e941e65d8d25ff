#pragma once
// OpenGL entry points for the GPU half of the engine: the 3.3 core functions, resolved by linking the
// vendor-neutral libOpenGL (it dispatches to whichever context is current: a window's or EGL's). Code
// here keeps to what OpenGL ES 3.0 also has, so the Android backend can share it.
#ifdef __EMSCRIPTEN__
// The page's WebGL 2 context is OpenGL ES 3.0.
#include <GLES3/gl3.h>
// ES has only the float form.
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<GLfloat>(depth));
}
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
