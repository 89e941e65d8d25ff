#pragma once
// A viewpoint: a perspective frustum looking along its object's forward (+Z), the layers it draws and
// how far it draws each of them. The visibility reports ask every enabled camera; a window backend
// draws through the main one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/types.h"
#include "engine/render/bounding_box.h"

namespace engine {

class Scene;
class VisibilitySystem;

// A camera's view at one moment: its frustum planes and per-layer distances, worked out once so many
// boxes can be tested against it cheaply. Stale once the camera moves or changes.
struct ViewVolume {
    Vec3 eye{0};
    std::array<Vec3, 6> normals{};  // inward plane normals: near, far, then the four sides
    std::array<float, 6> limits{};  // a box is outside a plane when even its furthest corner is below
    std::array<float, Layers::kCount> cullDistances{};
    std::uint32_t drawnLayers = 0;

    // The same test as Camera::isVisible.
    bool sees(const BoundingBox& worldBounds, int layer) const;
    bool drawsLayer(int layer) const { return Layers::isValid(layer) && (drawnLayers >> layer & 1u); }
};

class Camera : public Component {
  public:
    static constexpr std::string_view kMainTag = "MainCamera";

    float verticalFov = 60;       // degrees, 1..179, top to bottom of the view
    float nearPlane = 0.3f;       // metres, > 0
    float farPlane = 1000;        // metres, > nearPlane
    float aspect = 16.0f / 9.0f;  // width / height, 0.01..100; the window backend keeps it to the window
    std::uint32_t drawnLayers = ~std::uint32_t{0};  // bit per layer drawn; all by default
    // Metres per layer beyond which that layer is not drawn; 0 means "up to the far plane".
    std::array<float, Layers::kCount> cullDistances{};
    bool isMain = false;  // the main camera, as is one tagged kMainTag

    // Whether a box on a layer is drawn by this camera: the camera draws the layer, the box touches the
    // frustum, and for a layer with a cull distance, the box's nearest point lies within that distance
    // of the camera (the nearest point, not the centre, so long road pieces do not vanish while their
    // near end is in reach). Out-of-range settings are logged once and used clamped.
    bool isVisible(const BoundingBox& worldBounds, int layer) const;
    // The view as it is now, for testing many boxes (see ViewVolume).
    ViewVolume viewVolume() const;
    // Whether the layer's bit is in the culling mask; false for a layer outside 0..31.
    bool drawsLayer(int layer) const;

    // World to camera space, left-handed (+Z ahead), for a backend.
    Mat4 viewMatrix() const;
    // Camera space to clip space, depth -1..1 from the near to the far plane.
    Mat4 projectionMatrix() const;

    // The first camera in creation order that is enabled on an active object and is flagged main or
    // tagged kMainTag; nullptr when there is none.
    static Camera* findMain(Scene& scene);
    // The camera frames are drawn and heard through: the main one, else the first live camera in
    // creation order; nullptr when there is none.
    static Camera* active(Scene& scene);
    // The active camera takes the shape of a picture of that size (pixels, both above 0; others are
    // ignored). Runners call it before each frame, so the visibility reports test the view drawn.
    static void shapeActive(Scene& scene, Vec2 pictureSize);

    // Register with and leave the scene's VisibilitySystem; a subclass overriding them calls these.
    void onCreate() override;
    void onDestroyed() override;

  private:
    friend class VisibilitySystem;

    struct Lens {
        float fovRadians, nearPlane, farPlane, aspect;
    };
    Lens lens() const;  // the settings made usable, logging once when they were not

    VisibilitySystem* registry_ = nullptr;
    std::size_t registryIndex_ = 0;
    mutable bool loggedBadLens_ = false;
};

}  // namespace engine
