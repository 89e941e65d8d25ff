/*
 * Turns a pair of GLSL sources into one linked program, gathering what the driver says about
 * failures in error_. The constructor does the work: both stages are compiled even when the first
 * fails, so one run reports the errors of both, and program_ stays 0 unless the link succeeds too.
 */
#include "engine/render/shader_program.h"

#include <vector>

#include "engine/render/gl_dialect.h"

namespace engine {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the closing zero in the length and gives 0 when there is no log. At least one zero
    // byte is kept, so that case reads as an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
              : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

}  // namespace

GLuint ShaderProgram::compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    // GLSL wants its version line ahead of any other code, so the prologue goes first.
    const std::string full = shaderPrologue(currentGlDialect()) + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error_ += std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                  " shader: " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

ShaderProgram::ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (vertex && fragment) {
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        glLinkProgram(program_);
        GLint ok = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            error_ += "link: " + infoLog(program_, true);
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // GL only marks a shader that is still attached and frees it with its program, so this suits a
    // linked program, a failed link and a lone compiled stage alike.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

GLint ShaderProgram::uniform(const char* name) const {
    return program_ ? glGetUniformLocation(program_, name) : -1;
}

}  // namespace engine
