#pragma once
// The two OpenGL dialects one renderer speaks: desktop OpenGL 3.3 core, and OpenGL ES 3.0 (what
// WebGL 2 is, and what Android draws with). The drawing code keeps to calls both have; only the
// shaders' first lines differ, and those are chosen from the context that is current.
#include <string>

namespace engine {

enum class GlDialect { Desktop, Es };

// The dialect of the current context (by its GL_VERSION: "OpenGL ES …" is ES); Desktop with none.
GlDialect currentGlDialect();
// The GLSL version line without its newline, as ImGui's GL3 backend takes it: "#version 330 core" or
// "#version 300 es".
const char* glslVersion(GlDialect dialect);
// What goes before every shader's source: the version line and, for ES, the default precisions the
// ES shading language leaves open (floats, ints and shadow samplers in high precision, as desktop GL
// has them).
std::string shaderPrologue(GlDialect dialect);

}  // namespace engine
