#pragma once
// Draws particles as soft round squares that face the camera, blended over the scene, far ones first,
// in one instanced draw. Depth-tested against the scene but not written, so particles never hide each
// other by depth. Needs a current GL context.
#include <vector>

#include "engine/core/types.h"
#include "engine/render/gl_api.h"
#include "engine/render/particle_simulator.h"
#include "engine/render/shader_program.h"

namespace engine {

class BillboardDrawer {
  public:
    BillboardDrawer();
    ~BillboardDrawer();
    BillboardDrawer(const BillboardDrawer&) = delete;
    BillboardDrawer& operator=(const BillboardDrawer&) = delete;

    // Draws them for a camera at `eye` looking along `ahead` with those right and up axes; returns the
    // draw calls made (0 or 1).
    int draw(const std::vector<Billboard>& billboards, const Mat4& viewProjection, const Vec3& eye,
             const Vec3& ahead, const Vec3& right, const Vec3& up);

  private:
    struct Instance {
        Vec4 centreAndSize;
        Vec4 color;
    };
    ShaderProgram program_;
    GLuint vertexArray_ = 0, corners_ = 0, instances_ = 0;
    std::vector<Instance> sorted_;
    std::vector<std::pair<float, std::size_t>> order_;
};

}  // namespace engine
