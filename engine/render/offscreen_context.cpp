/*
 * Opens an OpenGL context through EGL without any surface and makes it current on the calling
 * thread. create() goes from display to context to current context, and builds the object only
 * when every step has worked, so the destructor can count on both handles being valid. A failed
 * step returns a message instead.
 */
#include "engine/render/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/render/gl_api.h"

namespace engine {

Result<std::unique_ptr<OffscreenContext>> OffscreenContext::create(GlDialect dialect) {
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The entry point belongs to an extension and is looked up at run time, so it can be missing.
    if (!getPlatformDisplay) {
        return Status::failure("EGL has no eglGetPlatformDisplayEXT (install libegl-mesa0)");
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        return Status::failure("EGL has no surfaceless display (install libegl-mesa0 and libgl1-mesa-dri)");
    }
    // Desktop: a 3.3 core context; ES: a 3.0 one, the API of WebGL 2 and of phones.
    const bool es = dialect == GlDialect::Es;
    const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = EGL_NO_CONTEXT;
    // eglCreateContext makes a context for the API bound on this thread, so the bind has to come
    // first; if it fails, context stays EGL_NO_CONTEXT and the next check reports it.
    if (eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                   es ? esAttributes : desktopAttributes);
    }
    // With no surface there is no default framebuffer to draw into, so drawing needs a framebuffer
    // object.
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
        return Status::failure(std::string("EGL could not make an ") +
                               (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context without a surface");
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<OffscreenContext> made(new OffscreenContext());
    made->display_ = display;
    made->context_ = context;
    // Needs the context made current above. The result may be null, which a std::string cannot be
    // built from.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    made->renderer_ = name ? name : "unknown";
    return made;
}

OffscreenContext::~OffscreenContext() {
    // Released first, because EGL puts off destroying a context while it is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display stays initialised: EGL keeps one per process anyway, the next context reuses it, and
    // terminating it unloads the GL driver, whose own allocations then show up as leaks of nothing.
    eglReleaseThread();
}

void OffscreenContext::makeCurrent() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

}  // namespace engine
