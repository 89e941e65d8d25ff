#pragma once
// Sun shadows from one depth picture: the opaque batches drawn from the sun's side into a depth texture
// covering a square of ground around where the camera looks, then the lit shader compares against it
// (with the hardware's 2x2 filtering, so edges are soft rather than stair-stepped). Cheap enough for
// a phone's higher tiers; the lowest tier draws none. Needs a current GL context.
#include "engine/core/types.h"
#include "engine/render/gl_api.h"
#include "engine/render/shader_program.h"

namespace engine {

class ShadowMap {
  public:
    static constexpr int kSide = 2048;        // texels
    static constexpr float kHalfExtent = 40;  // metres each way from the focus
    static constexpr float kDepth = 300;      // metres of the sun's view

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool ready() const { return program_.id() != 0 && framebuffer_ != 0; }
    // Binds the depth target and program for the sun shining along `sunDirection` onto the ground about
    // `focus`; the caller then draws its opaque batches. The previous framebuffer and viewport come back
    // with end().
    void begin(const Vec3& sunDirection, const Vec3& focus);
    void end();

    // World to the depth texture's 0..1 space (depth included), for the lit shader.
    const Mat4& worldToShadow() const { return worldToShadow_; }
    GLuint texture() const { return depth_; }
    GLuint program() const { return program_.id(); }

  private:
    ShaderProgram program_;
    GLuint framebuffer_ = 0, depth_ = 0;
    Mat4 viewProjection_{1}, worldToShadow_{1};
    GLint previousFramebuffer_ = 0;
    GLint previousViewport_[4] = {0, 0, 1, 1};
};

}  // namespace engine
