#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/particle_simulator.h"
#include "engine/render/sky_light.h"
#include "engine/render/visibility_system.h"

namespace engine {
namespace {

// Attribute locations: 0..2 per vertex (GpuMeshCache), 3..8 per instance.
constexpr GLuint kModelLocation = 3, kColorLocation = 7, kUvLocation = 8;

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
out vec3 vWorld;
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
    vUv = aUv * aUvTransform.zw + aUvTransform.xy;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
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
    const Vec3 eye = camera.transform().position();
    const Vec3 ahead = camera.transform().forward();
    for (MeshVisual* renderer : VisibilitySystem::of(scene).renderers()) {
        if (!renderer || !renderer->isLive()) continue;
        const int layer = renderer->object().layer();
        if (!camera.drawsLayer(layer)) continue;
        const BoundingBox bounds = renderer->worldBounds();
        if (!camera.isVisible(bounds, layer)) continue;
        const GpuMesh* mesh = meshes_.get(renderer->mesh());
        if (!mesh) continue;
        const Material* material = renderer->material().get();
        static const Material kPlain;
        if (!material) material = &kPlain;
        const Color& c = material->color;
        Item item{mesh, textures_.get(material->texture), glm::dot(bounds.centre() - eye, ahead),
                  {renderer->transform().worldMatrix(), Vec4(c.r, c.g, c.b, c.a),
                   Vec4(material->textureOffset, material->textureScale)}};
        (c.a < 0.999f ? seeThrough_ : opaque_).push_back(item);
    }
}

int SceneRenderer::drawItems(std::vector<Item>& items, bool seeThrough) {
    if (items.empty()) return 0;
    if (seeThrough) {
        // Far first; equal depths keep batches together.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    } else {
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return std::tie(a.mesh, a.texture) < std::tie(b.mesh, b.texture);
        });
    }
    upload_.clear();
    for (const Item& item : items) upload_.push_back(item.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(),
                 GL_STREAM_DRAW);

    int calls = 0;
    for (std::size_t first = 0; first < items.size();) {
        std::size_t end = first + 1;
        while (end < items.size() && items[end].mesh == items[first].mesh &&
               items[end].texture == items[first].texture) {
            ++end;
        }
        const GpuMesh& mesh = *items[first].mesh;
        glBindVertexArray(mesh.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const std::size_t base = first * sizeof(Instance);
        constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(kModelLocation + column);
            glVertexAttribPointer(kModelLocation + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + column * sizeof(Vec4)));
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
        glBindTexture(GL_TEXTURE_2D, items[first].texture);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - first));
        ++calls;
        first = end;
    }
    glBindVertexArray(0);
    return calls;
}

DrawStats SceneRenderer::draw(Scene& scene, int width, int height, const ParticleSimulator* particles) {
    DrawStats stats;
    const Lighting light = SkyLight::of(scene);
    glClearColor(light.skyColor.r, light.skyColor.g, light.skyColor.b, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Camera* camera = Camera::active(scene);
    if (!camera) {
        if (!loggedNoCamera_) {
            loggedNoCamera_ = true;
            Log::error("render: the scene has no live camera, so only the sky is drawn; add a Camera");
        }
        return stats;
    }
    if (!program_.id()) return stats;
    if (width > 0 && height > 0) camera->aspect = static_cast<float>(width) / static_cast<float>(height);

    gather(scene, *camera);
    stats.drawn = static_cast<int>(opaque_.size() + seeThrough_.size());

    const Mat4 viewProjection = camera->projectionMatrix() * camera->viewMatrix();
    const Vec3 eye = camera->transform().position();
    glUseProgram(program_.id());
    glUniformMatrix4fv(program_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Vec3 toSun = -light.sunDirection;
    glUniform3fv(program_.uniform("uToSun"), 1, glm::value_ptr(toSun));
    const Vec3 sun = rgb(light.sunColor) * light.sunIntensity;
    glUniform3fv(program_.uniform("uSun"), 1, glm::value_ptr(sun));
    const Vec3 sky = rgb(light.skyAmbient), ground = rgb(light.groundAmbient), fog = rgb(light.skyColor);
    glUniform3fv(program_.uniform("uSkyAmbient"), 1, glm::value_ptr(sky));
    glUniform3fv(program_.uniform("uGroundAmbient"), 1, glm::value_ptr(ground));
    glUniform3fv(program_.uniform("uFogColor"), 1, glm::value_ptr(fog));
    glUniform2f(program_.uniform("uFog"), light.fogStart, light.fogEnd);
    glUniform3fv(program_.uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform1i(program_.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);

    // Triangles wind clockwise seen from the front, and the left-handed view keeps that on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    stats.drawCalls += drawItems(opaque_, false);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    stats.drawCalls += drawItems(seeThrough_, true);
    glDepthMask(GL_TRUE);

    if (particles) {
        const Transform& pose = camera->transform();
        stats.drawCalls += billboards_.draw(particles->billboards(), viewProjection, eye, pose.forward(),
                                            pose.right(), pose.up());
        stats.particles = static_cast<int>(particles->billboards().size());
    }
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
