/*
 * Draws camera-facing particles by sorting them far to near, packing them into an instance buffer
 * and drawing one four-corner fan per particle. The constructor records the vertex layout once in
 * a vertex array, so draw only refills the instance buffer and sets the uniforms. The order and
 * instance lists are members, reused from call to call. A draw turns depth writes back on, but
 * leaves blending enabled and face culling disabled for whatever is drawn next.
 */
#include "engine/render/billboard_drawer.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

// Corners run from -1 to 1 and are scaled by half the size, so w is the full width: at size 2,
// corner (1, 1) lies 1 unit right and 1 unit up of the centre.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreAndSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = aCentreAndSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * aCentreAndSize.w);
    gl_Position = uViewProjection * vec4(world, 1.0);
    vCorner = aCorner;
    vColor = aColor;
}
)";

// Opacity falls with the squared distance from the centre: halfway out it is 0.75 squared, about
// 0.56. From radius 1 outwards it is 0, which makes the square look round.
constexpr const char* kFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
    float edge = 1.0 - clamp(dot(vCorner, vCorner), 0.0, 1.0);
    outColor = vec4(vColor.rgb, vColor.a * edge * edge);
}
)";

}  // namespace

BillboardDrawer::BillboardDrawer() : program_(kVertex, kFragment) {
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &corners_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // An attribute pointer captures the buffer bound at that moment, so corners_ must be bound
    // here and instances_ before attributes 1 and 2.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), nullptr);
    // Divisor 1 advances the attribute once per particle instead of once per corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    // The colour starts one Vec4 into Instance, so the order of its members must match these
    // offsets.
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(sizeof(Vec4)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

BillboardDrawer::~BillboardDrawer() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &corners_);
    glDeleteBuffers(1, &instances_);
}

int BillboardDrawer::draw(const std::vector<Billboard>& billboards, const Mat4& viewProjection,
                          const Vec3& eye, const Vec3& ahead, const Vec3& right, const Vec3& up) {
    if (billboards.empty() || !program_.id()) return 0;
    order_.clear();
    for (std::size_t i = 0; i < billboards.size(); ++i) {
        // Depth is measured along the view direction, not as distance from the eye; centres level
        // with or behind the eye are dropped.
        const float depth = glm::dot(billboards[i].position - eye, ahead);
        if (depth > 0) order_.emplace_back(depth, i);
    }
    if (order_.empty()) return 0;
    // Blending depends on order, so nearer particles must be laid over farther ones.
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    sorted_.clear();
    for (const auto& [depth, i] : order_) {
        const Billboard& b = billboards[i];
        sorted_.push_back({Vec4(b.position, b.size), Vec4(b.color.r, b.color.g, b.color.b, b.color.a)});
    }

    glUseProgram(program_.id());
    glUniformMatrix4fv(program_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program_.uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(program_.uniform("uUp"), 1, glm::value_ptr(up));
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Allocates fresh storage on each draw, so the driver need not wait for an earlier draw still
    // reading the old data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sorted_.size() * sizeof(Instance)), sorted_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(sorted_.size()));
    // Must be restored, since a later depth clear also obeys this mask.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return 1;
}

}  // namespace engine
