/*
 * Draws a scene through its active camera with instancing. prepare() collects the visible mesh
 * parts, sorts them and packs them into batches_ and upload_; submit() sends upload_ to the GPU
 * once and draws ranges of batches_ from it. The batches lie in the order shadow casters, other
 * opaque parts, see-through parts, and casterBatches_ and opaqueBatches_ mark the borders. The
 * shadow pass takes the first range, the opaque pass the first two and the blended pass the rest,
 * so prepare() must run before submit().
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_tier.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/particle_simulator.h"
#include "engine/render/sky_light.h"
#include "engine/render/visibility_system.h"

namespace engine {
namespace {

// Attribute locations: 0..2 per vertex (GpuMeshCache), 3..8 per instance.
constexpr GLuint kModelLocation = 3, kColorLocation = 7, kUvLocation = 8;

// The normal is multiplied by the model matrix after division by the squared scale, which leaves
// rotation times inverse scale. For a box scaled by 2 along x, normal (1, 1, 0) becomes (0.5, 1,
// 0), still square to the stretched face. The floor of 1e-8 avoids division by zero for a
// flattened axis. The result is not of unit length; the fragment shader normalises it.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvTransform;
uniform mat4 uViewProjection;
uniform mat4 uWorldToShadow;
out vec3 vWorld;
out vec4 vShadow;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Rotation times inverse scale: right for scaled boxes without a full inverse per vertex.
    mat3 m = mat3(model);
    vec3 inverseSquares = vec3(1.0 / max(dot(m[0], m[0]), 1e-8), 1.0 / max(dot(m[1], m[1]), 1e-8),
                               1.0 / max(dot(m[2], m[2]), 1e-8));
    vNormal = m * (aNormal * inverseSquares);
    vWorld = world.xyz;
    vShadow = uWorldToShadow * world;
    vUv = aUv * aUvTransform.zw + aUvTransform.xy;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Ambient light blends by the normal's height: all sky facing up, all ground facing down, half of
// each on a wall. Points outside the shadow map count as lit, and the offset of 0.002 keeps a
// surface from shadowing itself. Fog grows linearly: with a start of 50 and an end of 150, a point
// 100 away is half fog. The floor of 0.001 avoids division by zero when start and end are equal.
constexpr const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadows;
uniform vec3 uToSun;
uniform vec3 uSun;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uEye;
out vec4 outColor;
void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uToSun), 0.0);
    if (uShadows > 0.5 && sun > 0.0) {
        vec3 c = vShadow.xyz / vShadow.w;
        if (all(greaterThan(c, vec3(0.0))) && all(lessThan(c, vec3(1.0)))) {
            // Shadowed faces keep a little sun, so dark paint still reads.
            sun *= mix(0.25, 1.0, texture(uShadowMap, vec3(c.xy, c.z - 0.002)));
        }
    }
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uSun * sun);
    float fog = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    outColor = vec4(mix(lit, uFogColor, fog), base.a);
}
)";

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

// Needs a current GL context. A failed shader build is logged and kept in error_, and submit()
// then only clears to the sky colour.
SceneRenderer::SceneRenderer(GpuTextureCache& textures) : textures_(textures), program_(kVertex, kFragment) {
    if (!program_.id()) {
        error_ = "render: the scene shaders did not build: " + program_.error();
        Log::error(error_);
    }
    glGenBuffers(1, &instanceBuffer_);
}

SceneRenderer::~SceneRenderer() {
    glDeleteBuffers(1, &instanceBuffer_);
}

void SceneRenderer::gather(Scene& scene, const Camera& camera) {
    opaque_.clear();
    seeThrough_.clear();
    drawn_ = 0;
    const ViewVolume view = camera.viewVolume();
    const Vec3 eye = view.eye;
    const Vec3 ahead = camera.transform().forward();
    // Only what the cull grid says may be in view is tested, not every renderer of the scene.
    candidates_.clear();
    VisibilitySystem::of(scene).collectInView(view, candidates_);
    for (MeshVisual* renderer : candidates_) {
        if (!renderer->isLive()) continue;
        const int layer = renderer->object().layer();
        // The layer test is cheap, so it comes before the bounds are worked out.
        if (!view.drawsLayer(layer)) continue;
        const BoundingBox bounds = renderer->worldBounds();
        if (!view.sees(bounds, layer)) continue;
        const GpuMesh* mesh = meshes_.get(renderer->mesh());
        if (!mesh) continue;
        // Counts renderers, not parts: a mesh with three parts adds one.
        ++drawn_;
        Mat4 model = renderer->transform().worldMatrix();
        if (corrections_ && !corrections_->empty()) {
            // The correction multiplies from the left, so it applies in world space after the
            // object's own pose. Culling and depth still use the uncorrected bounds.
            if (auto found = corrections_->find(renderer); found != corrections_->end())
                model = found->second * model;
        }
        // Distance along the view direction, not in a straight line: looking along +Z from the
        // origin, a centre at (3, 0, 4) has depth 4, not 5.
        const float depth = glm::dot(bounds.centre() - eye, ahead);
        const auto& materials = renderer->materials();
        const auto& parts = renderer->mesh()->subMeshes();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].indexCount == 0) continue;
            static const Material kPlain;
            // A part without a material, because the list is too short or the entry is null, is
            // drawn with the default one.
            const Material* material = i < materials.size() && materials[i] ? materials[i].get() : &kPlain;
            // Alpha decides the list below: under 0.999 the part is blended, otherwise it is
            // opaque.
            const Color& c = material->color;
            Item item{
                mesh,
                parts[i],
                textures_.get(material->texture),
                depth,
                renderer->castsShadows(),
                {model, Vec4(c.r, c.g, c.b, c.a), Vec4(material->textureOffset, material->textureScale)}};
            (c.a < 0.999f ? seeThrough_ : opaque_).push_back(item);
        }
    }
}

// Appends one list to batches_ and upload_, joining neighbours in sorted order that differ only in
// their instance data (matrix, colour, texture offset and scale). See-through items A, A, B, A
// give three batches, since joining the last A to the first two would break the far-to-near order.
void SceneRenderer::batch(std::vector<Item>& items, bool seeThrough) {
    // Indices are sorted rather than the items, which each carry a whole matrix.
    order_.resize(items.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    if (seeThrough) {
        // Far first.
        std::sort(order_.begin(), order_.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return items[a].depth > items[b].depth; });
    } else {
        std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Item &x = items[a], &y = items[b];
            if (x.castsShadows != y.castsShadows) return x.castsShadows;  // casters first
            // The order of the pointers means nothing; it only brings equal meshes, parts and
            // textures together.
            return std::tie(x.mesh, x.part.firstIndex, x.part.indexCount, x.texture) <
                   std::tie(y.mesh, y.part.firstIndex, y.part.indexCount, y.texture);
        });
    }
    for (const std::uint32_t i : order_) {
        const Item& item = items[i];
        // When the size equals opaqueBatches_, the see-through list has no batch yet. A new one
        // must start even if the last opaque batch matches, or blended instances would be drawn in
        // the opaque pass.
        if (batches_.empty() || batches_.size() == opaqueBatches_ || batches_.back().mesh != item.mesh ||
            batches_.back().part != item.part || batches_.back().texture != item.texture ||
            batches_.back().castsShadows != item.castsShadows) {
            // The batch starts where the next instance will land in upload_, so its instances lie
            // in one unbroken run.
            batches_.push_back({item.mesh, item.part, item.texture, item.castsShadows, upload_.size(), 0});
        }
        ++batches_.back().count;
        upload_.push_back(item.instance);
    }
}

// Draws batches from up to but not including to, and returns the number of draw calls. The caller
// has to bind the program and fill the instance buffer first.
int SceneRenderer::drawBatches(std::size_t from, std::size_t to) {
    for (std::size_t b = from; b < to; ++b) {
        const Batch& batch = batches_[b];
        glBindVertexArray(batch.mesh->vertexArray);
        // glVertexAttribPointer records the buffer bound at the time of the call, so this must
        // come before the pointers below.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // The draw call takes no first instance, so the attribute pointers are moved to the
        // batch's first instance each time.
        const std::size_t base = batch.first * sizeof(Instance);
        constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
        // A mat4 attribute takes four locations, one per column: 3 to 6 here.
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(kModelLocation + column);
            glVertexAttribPointer(kModelLocation + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + column * sizeof(Vec4)));
            // A divisor of 1 moves on once per instance instead of once per vertex.
            glVertexAttribDivisor(kModelLocation + column, 1);
        }
        glEnableVertexAttribArray(kColorLocation);
        glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, color)));
        glVertexAttribDivisor(kColorLocation, 1);
        glEnableVertexAttribArray(kUvLocation);
        glVertexAttribPointer(kUvLocation, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, uvTransform)));
        glVertexAttribDivisor(kUvLocation, 1);
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        // The index offset is in bytes: a firstIndex of 6 starts at byte 24.
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(batch.part.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(std::size_t{batch.part.firstIndex} * sizeof(std::uint32_t)),
            static_cast<GLsizei>(batch.count));
    }
    // Unbound so that later attribute calls do not change the last mesh's vertex array.
    glBindVertexArray(0);
    return static_cast<int>(to - from);
}

DrawStats SceneRenderer::draw(Scene& scene, int width, int height, const ParticleSimulator* particles) {
    // The result can be ignored, as submit() clears to the sky when there is no camera.
    prepare(scene, width, height);
    return submit(particles);
}

bool SceneRenderer::prepare(Scene& scene, int width, int height) {
    light_ = SkyLight::of(scene);
    camera_ = Camera::active(scene);
    // Cleared before the camera check, so a frame without a camera keeps nothing of the one
    // before.
    batches_.clear();
    upload_.clear();
    opaqueBatches_ = 0;
    casterBatches_ = 0;
    drawn_ = 0;
    if (!camera_) {
        if (!loggedNoCamera_) {
            loggedNoCamera_ = true;
            Log::error("render: the scene has no live camera, so only the sky is drawn; add a Camera");
        }
        return false;
    }
    // Comes before the matrices and the view volume are read, so they are taken after the camera
    // has the picture's size.
    Camera::shapeActive(scene, Vec2(width, height));
    viewProjection_ = camera_->projectionMatrix() * camera_->viewMatrix();
    gather(scene, *camera_);
    batch(opaque_, false);
    opaqueBatches_ = batches_.size();
    // Casters are sorted first, so the index of the first non-caster is their count: three casters
    // and two others give 3. If all cast, it is the full size.
    casterBatches_ = static_cast<std::size_t>(
        std::find_if(batches_.begin(), batches_.end(), [](const Batch& b) { return !b.castsShadows; }) -
        batches_.begin());
    // Added after the casters are counted, so see-through parts stay out of the shadow pass.
    batch(seeThrough_, true);
    return true;
}

// Reads the camera's transform again, so a camera moved since prepare() would no longer match
// viewProjection_.
DrawStats SceneRenderer::submit(const ParticleSimulator* particles) {
    DrawStats stats;
    const Lighting& light = light_;
    glClearColor(light.skyColor.r, light.skyColor.g, light.skyColor.b, 1);
    // glClear leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera_ || !program_.id()) return stats;
    stats.drawn = drawn_;

    const Vec3 eye = camera_->transform().position();
    const bool shadows =
        light.shadows && GraphicsTier::current() > GraphicsTier::kLowest && casterBatches_ > 0;
    // Made the first time shadows are needed, then kept for later frames.
    if (shadows && !shadows_) shadows_ = std::make_unique<ShadowMap>();
    const bool shadowsDrawn = shadows && shadows_->ready();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // One upload serves the shadow, opaque and blended passes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(),
                 GL_STREAM_DRAW);
    if (shadowsDrawn) {
        // Centred a little ahead of the camera, where the eye mostly rests.
        const Vec3 focus = eye + camera_->transform().forward() * (ShadowMap::kHalfExtent * 0.6f);
        shadows_->begin(light.sunDirection, focus);
        stats.drawCalls += drawBatches(0, casterBatches_);
        shadows_->end();
    }

    // Bound after the shadow pass, since glUniform calls write to the program in use.
    glUseProgram(program_.id());
    glUniformMatrix4fv(program_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection_));
    // sunDirection is the way the light travels; the shader wants the way back to the sun.
    const Vec3 toSun = -light.sunDirection;
    glUniform3fv(program_.uniform("uToSun"), 1, glm::value_ptr(toSun));
    const Vec3 sun = rgb(light.sunColor) * light.sunIntensity;
    glUniform3fv(program_.uniform("uSun"), 1, glm::value_ptr(sun));
    // Fog takes the colour the background was cleared to, so distant meshes melt into the sky.
    const Vec3 sky = rgb(light.skyAmbient), ground = rgb(light.groundAmbient), fog = rgb(light.skyColor);
    glUniform3fv(program_.uniform("uSkyAmbient"), 1, glm::value_ptr(sky));
    glUniform3fv(program_.uniform("uGroundAmbient"), 1, glm::value_ptr(ground));
    glUniform3fv(program_.uniform("uFogColor"), 1, glm::value_ptr(fog));
    glUniform2f(program_.uniform("uFog"), light.fogStart, light.fogEnd);
    glUniform3fv(program_.uniform("uEye"), 1, glm::value_ptr(eye));
    // Samplers hold texture unit numbers: unit 0 for the material's texture, unit 1 for the shadow
    // map.
    glUniform1i(program_.uniform("uTexture"), 0);
    glUniform1i(program_.uniform("uShadowMap"), 1);
    glUniform1f(program_.uniform("uShadows"), shadowsDrawn ? 1.0f : 0.0f);
    if (shadowsDrawn) {
        glUniformMatrix4fv(program_.uniform("uWorldToShadow"), 1, GL_FALSE,
                           glm::value_ptr(shadows_->worldToShadow()));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows_->texture());
    }
    // drawBatches() binds to the active unit; left on unit 1, it would replace the shadow map.
    glActiveTexture(GL_TEXTURE0);

    // Triangles wind clockwise seen from the front, and the left-handed view keeps that on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    stats.drawCalls += drawBatches(0, opaqueBatches_);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque things still hide see-through ones, but without depth
    // writes the see-through parts do not cut each other out.
    glDepthMask(GL_FALSE);
    stats.drawCalls += drawBatches(opaqueBatches_, batches_.size());
    // Restored before the particles, which are drawn last over everything else.
    glDepthMask(GL_TRUE);

    if (particles) {
        const Transform& pose = camera_->transform();
        stats.drawCalls += billboards_.draw(particles->billboards(), viewProjection_, eye, pose.forward(),
                                            pose.right(), pose.up());
        stats.particles = static_cast<int>(particles->billboards().size());
    }
    // Switched off again so that these states do not carry over into whatever draws next.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // Meshes and textures nobody holds any more go now and then, not every frame.
    if (++frames_ % 120 == 0) {
        meshes_.purge();
        textures_.purge();
    }
    return stats;
}

}  // namespace engine
