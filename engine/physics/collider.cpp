/*
 * Turns a collider's settings into a Bullet shape and keeps that shape in the physics world while
 * the component is live. Activation runs enterWorld, which builds the shape and then either
 * attaches it to a PhysicsBody found among the ancestors or places it as a standalone collision
 * object; leaveWorld undoes either. Setters store their value and go through shapeChanged, which
 * leaves and re-enters, so sizes and triangles are checked in buildShape alone. A standalone
 * collider is then moved by followObject, after transformChanged has told the world that its pose
 * is out of date.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

const char* shapeName(Collider::Shape shape) {
    switch (shape) {
        case Collider::Shape::Box:
            return "box";
        case Collider::Shape::Sphere:
            return "sphere";
        case Collider::Shape::Capsule:
            return "capsule";
        case Collider::Shape::Mesh:
            return "mesh";
    }
    return "?";
}

bool positive(float v) {
    // Infinity would pass v > 0 on its own, so it is refused separately; NaN fails both tests.
    return std::isfinite(v) && v > 0;
}

}  // namespace

Collider::Collider(Shape shape, const Vec3& center) : shape_(shape), center_(center) {}

Collider::~Collider() {
    // If onDeactivate has already run, bullet_ is null and this does nothing; otherwise the world
    // or body must let go before the shape is freed.
    leaveWorld();
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    // The flag is read when the collision object is placed, so a change takes effect by rejoining;
    // setting the same value returns early and spares the rebuild.
    trigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vec3& center) {
    if (!isFinite(center)) {
        Log::error("physics: collider centre on '" + object().name() + "' is not finite; centre unchanged");
        return;
    }
    center_ = center;
    // followObject skips an unchanged transform, and a mesh has the centre baked into its
    // vertices, so a new centre needs a full rejoin.
    shapeChanged();
}

bool Collider::inWorld() const {
    // world_ stays set after leaving and after a refused shape, so it proves nothing without body_
    // or standalone_.
    return world_ && (body_ || standalone_);
}

void Collider::shapeChanged() {
    // While the component is not live only the stored fields change; onActivate builds from them
    // later.
    if (!isLive()) return;
    leaveWorld();
    enterWorld();
}

void Collider::onActivate() {
    enterWorld();
}

void Collider::onDeactivate() {
    leaveWorld();
}

Vec3 Collider::worldCenter() const {
    return transform().toWorldPoint(center_);
}

bool Collider::buildShape() {
    auto bullet = std::make_unique<ColliderBullet>();
    // The sign is dropped because a mirrored scale must still give positive sizes: (-2, 1, 1)
    // sizes a shape like (2, 1, 1).
    const Vec3 scale = glm::abs(transform().worldScale());
    const std::string where = std::string(shapeName(shape_)) + " collider on '" + object().name() + "'";
    if (!isFinite(scale)) {
        Log::error("physics: " + where + " has a non-finite scale; it stays out of the world");
        return false;
    }
    switch (shape_) {
        case Shape::Box: {
            // btBoxShape takes half extents: size (2, 1, 4) at scale (1, 2, 1) gives (1, 1, 2).
            const Vec3 half = size_ * scale * 0.5f;
            if (!positive(half.x) || !positive(half.y) || !positive(half.z)) {
                Log::error("physics: " + where +
                           " has a zero, negative or non-finite size; it stays out of the world until "
                           "given a size above 0");
                return false;
            }
            bullet->shape = std::make_unique<btBoxShape>(toBullet(half));
            break;
        }
        case Shape::Sphere: {
            // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3,
            // 2) becomes 1.5.
            const float r = radius_ * std::max({scale.x, scale.y, scale.z});
            if (!positive(r)) {
                Log::error("physics: " + where + " has a radius of 0 or less; it stays out of the world");
                return false;
            }
            bullet->shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case Shape::Capsule: {
            const int a = std::clamp(axis_, 0, 2);
            // The two axes other than a scale the radius and a itself scales the height. For a = 1
            // the radius uses Z and X.
            const float r = radius_ * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
            const float h = height_ * scale[a];
            if (!positive(r) || !std::isfinite(h)) {
                Log::error("physics: " + where + " has a radius of 0 or less; it stays out of the world");
                return false;
            }
            // Bullet wants the length between the cap centres, not the full height: radius 0.5 and
            // height 2 leave 1. A height below twice the radius is held at 0, which makes a
            // sphere.
            const float cylinder = std::max(0.0f, h - 2 * r);
            if (a == 0) bullet->shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (a == 1) bullet->shape = std::make_unique<btCapsuleShape>(r, cylinder);
            if (a == 2) bullet->shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        }
        case Shape::Mesh: {
            bool usable = !indices_.empty() && indices_.size() % 3 == 0;
            // Indices are checked before the area loop below uses them to read positions_; that
            // loop does not run once usable is false.
            for (std::uint32_t i : indices_) usable = usable && i < positions_.size();
            for (const Vec3& p : positions_) usable = usable && isFinite(p);
            bool anyArea = false;
            for (std::size_t t = 0; usable && !anyArea && t < indices_.size(); t += 3) {
                const Vec3 a = positions_[indices_[t]] * scale, b = positions_[indices_[t + 1]] * scale,
                           c = positions_[indices_[t + 2]] * scale;
                // The cross product's length is twice the triangle's area, and one triangle above
                // the limit is enough. The centre is left out because it cancels in the edge
                // differences.
                anyArea = glm::length(glm::cross(b - a, c - a)) > 1e-12f;
            }
            if (!usable || !anyArea) {
                Log::error("physics: " + where +
                           " has no usable triangle (empty, indices not in threes or past the vertices, "
                           "non-finite or degenerate); it stays out of the world");
                return false;
            }
            bullet->meshVertices.reserve(positions_.size() * 3);
            for (const Vec3& p : positions_) {
                // The centre goes into the vertices here, so followObject places a mesh at the
                // object's plain position and not at worldCenter.
                const Vec3 s = (p + center_) * scale;
                bullet->meshVertices.insert(bullet->meshVertices.end(), {s.x, s.y, s.z});
            }
            bullet->meshTriangles.assign(indices_.begin(), indices_.end());
            // Bullet keeps pointers into these two arrays and does not copy them, so they live in
            // the same ColliderBullet as the shape and must not be resized afterwards.
            bullet->meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(indices_.size() / 3), bullet->meshTriangles.data(), 3 * sizeof(int),
                static_cast<int>(positions_.size()), bullet->meshVertices.data(), 3 * sizeof(btScalar));
            auto mesh = std::make_unique<btBvhTriangleMeshShape>(bullet->meshData.get(), true, true);
            // The result may be null, when the mesh's tree cannot be gridded; owner only borrows
            // the pointer.
            bullet->meshRays = MeshRayGrid::build(*mesh);
            bullet->owner.meshRays = bullet->meshRays.get();
            bullet->shape = std::move(mesh);
            break;
        }
    }
    bullet->owner.collider = this;
    // Assigned last, so every refused shape above leaves bullet_ as it was.
    bullet_ = std::move(bullet);
    return true;
}

void Collider::enterWorld() {
    if (inWorld()) return;
    world_ = &PhysicsWorld::of(scene());
    PhysicsBody* owner = object().getInAncestors<PhysicsBody>();
    if (owner && !owner->isLive()) return;  // joins when its body comes into the world
    if (!buildShape()) return;
    if (owner) {
        if (shape_ == Shape::Mesh) {
            Log::error("physics: mesh collider on '" + object().name() +
                       "' is under a body; mesh colliders are for static geometry, give bodies box, "
                       "sphere or capsule colliders");
            // Dropping the built shape leaves nothing for a later leaveWorld to undo.
            bullet_.reset();
            return;
        }
        owner->attachCollider(*this);
    } else {
        placeStandalone();
    }
}

void Collider::placeStandalone() {
    btCollisionObject& object = bullet_->object;
    object.setCollisionShape(bullet_->shape.get());
    // This points into the heap-held ColliderBullet, so it stays valid until leaveWorld resets
    // bullet_. ContactTracker finds its way back to the collider through the owner.
    object.setUserPointer(&bullet_->owner);
    object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // A static collider's bounds are refreshed when it moves (followObject), so Bullet may leave it
    // asleep; a trigger riding on a body stays awake so it meets static colliders too.
    object.forceActivationState(body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // The highest possible version stands for "never synced", so the followObject call below
    // copies the pose.
    bullet_->syncedVersion = ~std::uint64_t{0};
    bullet_->syncedLayer = this->object().layer();
    standalone_ = true;
    // The pose is set before the world receives the object, so it does not first appear at the
    // origin.
    followObject();
    world_->addStandalone(*this);
}

void Collider::transformChanged() {
    // Only notes the change, so several moves between steps cost one pose copy. A compound child
    // is not noted, since it keeps its pose relative to the body.
    if (standalone_ && world_) world_->noteChanged(*this);
}

void Collider::followObject() {
    ColliderBullet& b = *bullet_;
    if (object().layer() != b.syncedLayer && b.inWorld) {
        b.syncedLayer = object().layer();
        // Bullet filters a pair when the pair is formed, so the object is taken out and put back
        // for its pairs to be judged by the new layer.
        world_->bullet_->dynamics.removeCollisionObject(&b.object);
        world_->bullet_->dynamics.addCollisionObject(&b.object);
    }
    const std::uint64_t version = transform().version();
    if (version == b.syncedVersion) return;
    // Recorded before the finite check, so a bad pose is not tried again until the transform
    // changes.
    b.syncedVersion = version;
    const Vec3 position = shape_ == Shape::Mesh ? transform().position() : worldCenter();
    const Quat rotation = transform().rotation();
    if (!isFinite(position) || !isFinite(rotation)) {
        world_->reportOnce("collider-nan:" + std::to_string(handleId().index),
                           "physics: collider on '" + object().name() +
                               "' has a non-finite position or rotation; it stays where it was");
        return;
    }
    b.object.setWorldTransform(toBullet(position, rotation));
    if (b.inWorld) world_->bullet_->dynamics.updateSingleAabb(&b.object);
}

void Collider::leaveWorld() {
    if (!bullet_) return;
    // Tested before standalone_ because a trigger riding on a body has both set, and then the body
    // must do the detaching.
    if (body_) {
        body_->detachCollider(*this);  // the compound lets go of the shape first
    } else if (standalone_) {
        world_->removeStandalone(*this);
    }
    body_ = nullptr;
    standalone_ = false;
    bullet_.reset();
}

// Size setters refuse nothing: a degenerate size is reported when the collider (re)enters the world.
BoxCollider::BoxCollider(const Vec3& size, const Vec3& center) : Collider(Shape::Box, center) {
    // Constructors set fields without shapeChanged; the shape is built on activation.
    size_ = size;
}
void BoxCollider::setSize(const Vec3& size) {
    size_ = size;
    shapeChanged();
}

SphereCollider::SphereCollider(float radius, const Vec3& center) : Collider(Shape::Sphere, center) {
    radius_ = radius;
}
void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

CapsuleCollider::CapsuleCollider(float radius, float height, int axis, const Vec3& center)
    : Collider(Shape::Capsule, center) {
    radius_ = radius;
    height_ = height;
    // Keeps axis() in range for callers; buildShape clamps again before indexing the scale.
    axis_ = std::clamp(axis, 0, 2);
}
void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}
void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

MeshCollider::MeshCollider() : Collider(Shape::Mesh, Vec3(0)) {}

MeshCollider::MeshCollider(std::vector<Vec3> positions, std::vector<std::uint32_t> indices)
    : Collider(Shape::Mesh, Vec3(0)) {
    positions_ = std::move(positions);
    indices_ = std::move(indices);
}
void MeshCollider::setTriangles(std::vector<Vec3> positions, std::vector<std::uint32_t> indices) {
    // The old triangles are gone even if buildShape refuses the new ones.
    positions_ = std::move(positions);
    indices_ = std::move(indices);
    shapeChanged();
}

}  // namespace engine
