#pragma once
// Position, rotation and scale of a scene object, local to its parent and in the world, and the
// hierarchy of parents and children. World values are cached and recomputed on demand after a change
// anywhere above. Angles in degrees; Euler angles read back in [0, 360).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

// Told when a transform's world pose may have changed (its own move or one above it) or its object's
// layer changed: for engine systems that mirror objects (the physics), so that each step looks only
// at what changed. The watcher must read the world pose (or the layer) before it next relies on a
// notice: a transform left dirty does not pass its parents' later moves on.
class TransformWatcher {
  public:
    virtual void transformChanged() = 0;

  protected:
    TransformWatcher() = default;
    ~TransformWatcher() = default;
    TransformWatcher(const TransformWatcher&) = delete;
    TransformWatcher& operator=(const TransformWatcher&) = delete;

  private:
    friend class Transform;
    TransformWatcher* nextWatcher_ = nullptr;
};

class Transform {
  public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }
    HandleId handleId() const;  // the owning object's handle: a Ref<Transform> dies with its object

    // Local (relative to the parent; to the world for a root).
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerDegrees() const;
    void setLocalPosition(const Vec3& position);
    void setLocalRotation(const Quat& rotation);
    void setLocalScale(const Vec3& scale);
    void setLocalEulerDegrees(const Vec3& degrees);

    // World.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerDegrees() const;
    Vec3 worldScale() const;  // product of the scales up the hierarchy (ignores shear)
    const Mat4& worldMatrix() const;
    void setPosition(const Vec3& position);
    void setRotation(const Quat& rotation);
    void setEulerDegrees(const Vec3& degrees);
    void setPositionAndRotation(const Vec3& position, const Quat& rotation);

    Vec3 forward() const;  // world +Z of this object
    Vec3 right() const;    // world +X
    Vec3 up() const;       // world +Y
    // Shortest rotation from world up onto `direction` (the heading is not kept).
    void setUp(const Vec3& direction);
    void setForward(const Vec3& direction);

    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    void rotateAbout(const Vec3& point, const Vec3& axis, float degrees);
    // Turns forward towards the point with up as close to worldUp as possible; no change when the point
    // is where the object is.
    void lookAt(const Vec3& point, const Vec3& worldUp = kUp);

    Vec3 toWorldPoint(const Vec3& local) const;
    Vec3 toLocalPoint(const Vec3& world) const;
    Vec3 toWorldDirection(const Vec3& local) const;  // rotation only
    Vec3 toLocalDirection(const Vec3& world) const;

    // Hierarchy. keepWorldPose keeps the world position, rotation and (as far as possible) scale.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t index) const;  // nullptr outside 0..childCount()-1
    const std::vector<Transform*>& children() const { return children_; }
    Transform* root();
    bool isUnder(const Transform& ancestor) const;  // true for itself too
    // Direct child by object name, or nullptr.
    Transform* childNamed(std::string_view name) const;
    std::size_t indexInParent() const;

    // Changes whenever the world pose of this transform may have changed (own or an ancestor's move).
    std::uint64_t version() const { return version_; }

    // Watchers are told of every change from now until removed; not owned. A watcher watches one
    // transform at a time.
    void addWatcher(TransformWatcher& watcher);
    void removeWatcher(TransformWatcher& watcher);

  private:
    friend class SceneObject;
    friend class Scene;
    void markDirty();
    void notifyWatchers();
    void updateWorld() const;
    void detachFromParent();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    Vec3 localPosition_{0};
    Quat localRotation_ = identityRotation();
    Vec3 localScale_{1};

    mutable bool dirty_ = true;
    mutable Mat4 world_{1};
    mutable Quat worldRotation_ = identityRotation();
    mutable Vec3 worldScale_{1};
    std::uint64_t version_ = 0;
    TransformWatcher* watchers_ = nullptr;  // a singly linked list through the watchers
};

}  // namespace engine
