#pragma once
// Collision shapes. A collider on an object with a PhysicsBody (or below one) moves with that body;
// one without a body is static. A trigger collider pushes nothing and reports enter and exit instead
// of contacts. Disabling the component takes the collider out of the world. The collider's object's
// layer and tag are what contacts and casts report; the collision matrix is applied to the layer of
// the body (or of a static collider's own object). A collider below a body keeps the pose relative to
// the body that it had when it joined (re-enable it after moving it within the body); a collider
// under a disabled body stays out of the world until the body is back. A shape is sized by its
// object's world scale when it joins.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/types.h"

namespace engine {

class ContactTracker;
class PhysicsBody;
class PhysicsWorld;
struct ColliderBullet;

class Collider : public Component, private TransformWatcher {
  public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    ~Collider() override;

    Shape shape() const { return shape_; }
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape's centre from the object's origin, in the object's own space (metres).
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);

    // The body this collider moves with, or nullptr for a static collider (or one not in the world).
    PhysicsBody* body() const { return body_; }
    // In the physics world now: live and with a usable shape (a degenerate one is refused).
    bool inWorld() const;

    void onActivate() override;
    void onDeactivate() override;

  protected:
    Collider(Shape shape, const Vec3& center);
    // A setter changed the shape: the collider leaves the world and comes back with the new one.
    void shapeChanged();

    Vec3 size_{1};                        // box: full extents, metres
    float radius_ = 0;                    // sphere, capsule: metres
    float height_ = 0;                    // capsule: end to end, including both caps, metres
    int axis_ = 1;                        // capsule: 0 = X, 1 = Y, 2 = Z
    std::vector<Vec3> positions_;         // mesh: vertices in the object's space
    std::vector<std::uint32_t> indices_;  // mesh: three per triangle

  private:
    friend class ContactTracker;
    friend class PhysicsBody;
    friend class PhysicsWorld;

    // Builds the Bullet shape for the current size and the object's scale; false (with an error log
    // line) for a degenerate one.
    bool buildShape();
    void enterWorld();
    void leaveWorld();
    // Standalone: the Bullet object takes the object's current pose and layer (before each step).
    void followObject();
    void placeStandalone();
    Vec3 worldCenter() const;

    Shape shape_;
    bool trigger_ = false;
    Vec3 center_{0};
    PhysicsBody* body_ = nullptr;  // set while part of a body's compound or following one as a trigger
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<ColliderBullet> bullet_;  // the shape, and the object of a standalone collider
    bool standalone_ = false;                 // has its own collision object in the world
    std::size_t worldIndex_ = 0;              // in the world's standalone list
    // A standalone collider watches its transform; a change puts it on the world's list of colliders
    // to follow at the next step, and only those are looked at.
    void transformChanged() override;
    bool changed_ = false;         // on that list
    std::size_t changedSlot_ = 0;  // its place there
    Vec3 childOffset_{0};          // pose in its body's frame (compound child)
    Quat childRotation_ = identityRotation();
};

class BoxCollider : public Collider {
  public:
    explicit BoxCollider(const Vec3& size = Vec3(1), const Vec3& center = Vec3(0));
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);  // full extents, metres, each > 0
};

class SphereCollider : public Collider {
  public:
    explicit SphereCollider(float radius = 0.5f, const Vec3& center = Vec3(0));
    float radius() const { return radius_; }
    void setRadius(float radius);  // metres, > 0
};

class CapsuleCollider : public Collider {
  public:
    // height is end to end including the caps; a height below 2 x radius is a sphere.
    explicit CapsuleCollider(float radius = 0.5f, float height = 2, int axis = 1,
                             const Vec3& center = Vec3(0));
    float radius() const { return radius_; }
    float height() const { return height_; }
    int axis() const { return axis_; }
    void setRadius(float radius);
    void setHeight(float height);
};

// Triangle mesh for static geometry (roads, buildings); on a body it is refused with an error line.
class MeshCollider : public Collider {
  public:
    MeshCollider();
    MeshCollider(std::vector<Vec3> positions, std::vector<std::uint32_t> indices);
    // Replaces the triangles; bad data (indices not in threes or past the vertices, non-finite
    // vertices, no triangle) is logged and leaves the collider out of the world.
    void setTriangles(std::vector<Vec3> positions, std::vector<std::uint32_t> indices);
    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
};

}  // namespace engine
