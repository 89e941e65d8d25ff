/*
 * Holds a mesh with its materials and answers where the object lies and whether a camera sees it.
 * onCreate() hands the object to the scene's VisibilitySystem; later calls reach that system
 * through registry_, which may be null and is tested before use. The material setters and
 * ownMaterial() share one flag that decides whether the main material must be copied before it is
 * changed.
 */
#include "engine/render/mesh_visual.h"

#include "engine/core/scene.h"
#include "engine/render/visibility_system.h"

namespace engine {

MeshVisual::MeshVisual(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
    if (material) materials_.push_back(std::move(material));
}

void MeshVisual::setMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Told after the swap, so bounds worked out from here on are those of the new mesh.
    if (registry_) registry_->boundsChanged(*this);
}

bool MeshVisual::isVisible() const {
    if (!registry_) return false;
    for (const auto& c : object().components()) {
        if (c->listensForVisibility()) return visible_;
    }
    return registry_->seenByAnyCamera(*this);
}

void MeshVisual::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownsMainMaterial_ = false;
}

const std::shared_ptr<Material>& MeshVisual::material() const {
    static const std::shared_ptr<Material> kNone;
    return materials_.empty() ? kNone : materials_.front();
}

void MeshVisual::setMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
    ownsMainMaterial_ = false;
}

Material& MeshVisual::ownMaterial() {
    // The flag is set only once the list has an entry, and both setters clear it, so front() is
    // not reached on an empty list.
    if (!ownsMainMaterial_ || !materials_.front()) {
        std::shared_ptr<Material> own = material() ? material()->copy() : std::make_shared<Material>();
        if (materials_.empty()) {
            materials_.push_back(std::move(own));
        } else {
            materials_.front() = std::move(own);
        }
        ownsMainMaterial_ = true;
    }
    return *materials_.front();
}

BoundingBox MeshVisual::worldBounds() const {
    const Transform& pose = transform();
    const Mesh* mesh = mesh_.get();
    const std::uint64_t meshVersion = mesh ? mesh->version() : 0;
    // All three must match: a new mesh leaves the pose version alone, and a mesh edited in place
    // keeps its pointer.
    if (pose.version() != cachedPose_ || mesh != cachedMesh_ || meshVersion != cachedMeshVersion_) {
        cachedBounds_ = mesh ? mesh->bounds().transformed(pose.worldMatrix())
                             : BoundingBox{pose.position(), pose.position()};
        cachedPose_ = pose.version();
        cachedMesh_ = mesh;
        cachedMeshVersion_ = meshVersion;
    }
    return cachedBounds_;
}

void MeshVisual::onCreate() {
    VisibilitySystem::of(scene()).add(*this);
}

void MeshVisual::onDestroyed() {
    if (registry_) registry_->remove(*this);
}

}  // namespace engine
