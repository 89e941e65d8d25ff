#pragma once
// Draws the 3D scene through its main camera: every live MeshVisual that camera sees (the same frustum
// and per-layer distance test as the visibility reports), lit by the scene's SkyLight, fogged into the
// sky colour, then the particles as billboards.
//
// Each part of a renderer's mesh is drawn with the renderer's material of the same index (the plain
// white look when the list is shorter). Parts that share a mesh and a texture are drawn in one instanced
// call whatever their colours and texture offsets (those travel per instance), so a city of repeated
// boxes costs a handful of calls.
// Opaque batches come first, those that cast shadows (the shadow pass draws the same batches) before
// those that do not; see-through ones (material alpha below 1) follow, far ones first, with
// blending on and depth writes off. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/types.h"
#include "engine/render/billboard_drawer.h"
#include "engine/render/gl_api.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/gpu_texture_cache.h"
#include "engine/render/shader_program.h"
#include "engine/render/shadow_map.h"
#include "engine/render/sky_light.h"

namespace engine {

class Camera;
class MeshVisual;
class Scene;
class ParticleSimulator;

struct DrawStats {
    int drawCalls = 0;  // GL draw calls of the frame
    int drawn = 0;      // renderers drawn
    int particles = 0;  // billboards drawn
};

class SceneRenderer {
  public:
    explicit SceneRenderer(GpuTextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Empty when the shaders built; else why not (nothing is drawn then but the clear colour).
    const std::string& error() const { return error_; }

    // Clears the bound framebuffer (width x height pixels) to the sky and draws the scene into it. The
    // main camera's aspect is set to the picture's. Without a camera only the sky is drawn (logged once).
    DrawStats draw(Scene& scene, int width, int height, const ParticleSimulator* particles);

    // The two halves of draw(): prepare() picks and batches what the camera sees (CPU work only, once
    // its meshes and textures are uploaded on first sight), submit() clears and draws it. prepare()
    // returns false when there is no camera.
    bool prepare(Scene& scene, int width, int height);
    DrawStats submit(const ParticleSimulator* particles);

    // Renderers drawn away from their object's pose this frame (bodies smoothed between physics
    // steps): drawn model = correction x model. Null or empty: every renderer where its object is.
    using ModelCorrections = std::unordered_map<const MeshVisual*, Mat4>;
    void setModelCorrections(const ModelCorrections* corrections) { corrections_ = corrections; }

  private:
    struct Instance {
        Mat4 model;
        Vec4 color;
        Vec4 uvTransform;  // offset xy, scale zw
    };
    // One part of a mesh with one material.
    struct Item {
        const GpuMesh* mesh;
        SubMesh part;
        GLuint texture;
        float depth;  // metres along the view, for the see-through pass
        bool castsShadows;
        Instance instance;
    };
    // Sorting moves 4-byte indices, not the items of over 100 bytes.
    struct Batch {
        const GpuMesh* mesh;
        SubMesh part;
        GLuint texture;
        bool castsShadows;
        std::size_t first, count;  // instances in upload_
    };
    void gather(Scene& scene, const Camera& camera);
    // Sorts the items into batches appended to batches_, their instances to upload_.
    void batch(std::vector<Item>& items, bool seeThrough);
    int drawBatches(std::size_t from, std::size_t to);

    GpuTextureCache& textures_;
    GpuMeshCache meshes_;
    ShaderProgram program_;
    BillboardDrawer billboards_;
    std::unique_ptr<ShadowMap> shadows_;  // made when first needed
    std::string error_;
    GLuint instanceBuffer_ = 0;
    std::vector<MeshVisual*> candidates_;  // what the cull grid offers this frame
    std::vector<Item> opaque_, seeThrough_;
    std::vector<Instance> upload_;
    std::vector<std::uint32_t> order_;
    std::vector<Batch> batches_;
    std::size_t opaqueBatches_ = 0;
    std::size_t casterBatches_ = 0;  // the first opaque batches, drawn into the shadow map
    // What prepare() found, for submit().
    Camera* camera_ = nullptr;
    Mat4 viewProjection_{1};
    Lighting light_;
    int drawn_ = 0;
    bool loggedNoCamera_ = false;
    const ModelCorrections* corrections_ = nullptr;
    std::uint64_t frames_ = 0;
};

}  // namespace engine
