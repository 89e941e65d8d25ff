#include "engine/render/shadow_map.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

// Only the depth matters; the instance columns sit where the lit shader has them.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// The colour goes nowhere, as the framebuffer has no colour buffer.
constexpr const char* kFragment = R"(
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

}  // namespace

ShadowMap::ShadowMap() : program_(kVertex, kFragment) {
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    // 16 bits of depth are ample for the sun's box (a step of under a centimetre, well inside the bias)
    // and take half the memory of 24, which is stored in 32.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kSide, kSide, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLint previous = 0;  // made in the middle of a frame: the frame's target stays bound
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &depth_);
}

void ShadowMap::begin(const Vec3& sunDirection, const Vec3& focus) {
    const Vec3 along = glm::normalize(sunDirection);
    const Vec3 up = std::fabs(along.y) > 0.99f ? kForward : kUp;
    const Mat4 view = glm::lookAtLH(focus - along * (kDepth / 2), focus, up);
    Mat4 projection = glm::orthoLH_NO(-kHalfExtent, kHalfExtent, -kHalfExtent, kHalfExtent, 0.0f, kDepth);
    viewProjection_ = projection * view;
    // Keep the picture on whole texels as the focus moves, so shadow edges do not crawl.
    const Vec4 origin = viewProjection_ * Vec4(0, 0, 0, 1);
    const float texels = kSide / 2.0f;
    const Vec2 snapped = glm::round(Vec2(origin) * texels) / texels;
    projection[3][0] += snapped.x - origin.x;
    projection[3][1] += snapped.y - origin.y;
    viewProjection_ = projection * view;
    const Mat4 toUnit = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    worldToShadow_ = toUnit * viewProjection_;

    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kSide, kSide);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(program_.id());
    glUniformMatrix4fv(program_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Depth of the faces turned away from the sun: lit faces then never shadow themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
}

// Needs a begin() before it, whose saved values it restores. The depth program, depth test and
// enabled culling stay in force.
void ShadowMap::end() {
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
}

}  // namespace engine
