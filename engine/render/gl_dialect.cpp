/*
 * Picks the OpenGL dialect from the current context's version string and builds the opening shader
 * lines that dialect requires.
 */
#include "engine/render/gl_dialect.h"

#include <string_view>

#include "engine/render/gl_api.h"

namespace engine {

GlDialect currentGlDialect() {
#ifdef __EMSCRIPTEN__
    return GlDialect::Es;  // WebGL 2 is all a page has
#endif
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Null is tested first because a string_view cannot be built from it.
    return version && std::string_view(version).starts_with("OpenGL ES") ? GlDialect::Es : GlDialect::Desktop;
}

const char* glslVersion(GlDialect dialect) {
    return dialect == GlDialect::Es ? "#version 300 es" : "#version 330 core";
}

std::string shaderPrologue(GlDialect dialect) {
    // GLSL requires the version line ahead of the precision statements.
    std::string prologue = std::string(glslVersion(dialect)) + "\n";
    if (dialect == GlDialect::Es) {
        prologue += "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    }
    return prologue;
}

}  // namespace engine
