#pragma once
// OpenGL entry points for the GPU half of the engine: the 3.3 core functions, resolved by linking the
// vendor-neutral libOpenGL (it dispatches to whichever context is current: a window's or EGL's, desktop
// or ES). Code here keeps to what OpenGL ES 3.0 also has, so the browser and Android share it; the
// shaders' first lines follow the current context (gl_dialect.h).
#ifdef __EMSCRIPTEN__
// The page's WebGL 2 context is OpenGL ES 3.0.
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
