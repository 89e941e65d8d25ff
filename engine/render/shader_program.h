#pragma once
// A linked vertex + fragment program. The GLSL version line (and ES's precisions) is added here for
// the current context, so one source serves desktop GL 3.3 core and GL ES 3.0 (gl_dialect.h). Needs a
// current GL context; not copyable.
#include <string>

#include "engine/render/gl_api.h"

namespace engine {

class ShaderProgram {
  public:
    // Compiles and links; on failure the program is empty (id() 0) and error() says why.
    ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint id() const { return program_; }
    const std::string& error() const { return error_; }
    // Location of a uniform, -1 when the program has none of that name (GL ignores -1).
    GLint uniform(const char* name) const;

  private:
    GLuint compile(GLenum stage, const std::string& source);

    GLuint program_ = 0;
    std::string error_;
};

}  // namespace engine
