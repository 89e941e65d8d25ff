#pragma once
// Draws a mesh with a list of materials at its object's pose. Keeps whether any camera sees it (set by
// the VisibilitySystem each render phase); it registers with the scene's VisibilitySystem when created.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/bounding_box.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class CullGrid;
class VisibilitySystem;

class MeshVisual : public Component {
  public:
    MeshVisual() = default;
    explicit MeshVisual(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr);

    // The geometry drawn; may be null (nothing drawn, bounds a point).
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh);

    // One material per part of the mesh (Mesh::subMeshes), in order; the first is the main one.
    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    void setMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The main material, or nullptr when there is none.
    const std::shared_ptr<Material>& material() const;
    // Replaces the main material (adds it when the list is empty); shared with whoever else holds it.
    void setMaterial(std::shared_ptr<Material> material);
    // The main material as this renderer's own copy, made on the first call after it was set, so a
    // change to it touches no other renderer. With no main material it makes a fresh default one.
    Material& ownMaterial();

    // Drawn into the shadow map too (the default). Flat ground (roads, pavements, paint) casts nothing
    // worth a draw call and turns it off.
    bool castsShadows() const { return castsShadows_; }
    void setCastsShadows(bool casts) { castsShadows_ = casts; }

    // Seen by at least one enabled camera in the last render phase; false while disabled or inactive.
    // Kept by the render phase for an object with a component that hears onSeen or onUnseen; for any
    // other it is worked out when asked, against the views of the last render phase.
    bool isVisible() const;
    // The mesh bounds moved by the object's world matrix (rotation and scale widen the box); a point at
    // the object's position when there is no mesh.
    BoundingBox worldBounds() const;

    // Register with and leave the scene's VisibilitySystem; a subclass overriding them calls these.
    void onCreate() override;
    void onDestroyed() override;

  private:
    friend class VisibilitySystem;
    friend class CullGrid;

    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    bool ownsMainMaterial_ = false;  // materials_[0] is a copy made by ownMaterial()
    bool visible_ = false;
    bool castsShadows_ = true;
    VisibilitySystem* registry_ = nullptr;
    std::size_t registryIndex_ = 0;
    std::uint32_t cullId_ = ~std::uint32_t{0};  // its entry in the registry's CullGrid
    std::uint64_t listenedCheck_ = 0;           // the registry's update that last tested it for its listeners

    // worldBounds() is asked every frame by every camera: kept until the pose or mesh changes.
    mutable BoundingBox cachedBounds_;
    mutable std::uint64_t cachedPose_ = ~std::uint64_t{0};
    mutable const Mesh* cachedMesh_ = nullptr;
    mutable std::uint64_t cachedMeshVersion_ = 0;
};

}  // namespace engine
