/*
 * Stores a local position, rotation and scale per node and derives the world values from them on
 * demand. Setters, including the world-space ones, end in a local change that marks the node and
 * its descendants dirty and tells the watchers. The next world read recomputes the node after its
 * ancestors and caches the result. Children and watchers are linked by raw pointers, so links must
 * be undone before a node goes away.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/rotation.h"
#include "engine/core/scene_object.h"

namespace engine {

HandleId Transform::handleId() const {
    return owner_->handleId();
}

Vec3 Transform::localEulerDegrees() const {
    return quatToEuler(localRotation_);
}

void Transform::setLocalPosition(const Vec3& position) {
    localPosition_ = position;
    markDirty();
}

void Transform::setLocalRotation(const Quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    markDirty();
}

void Transform::setLocalScale(const Vec3& scale) {
    localScale_ = scale;
    markDirty();
}

void Transform::setLocalEulerDegrees(const Vec3& degrees) {
    setLocalRotation(eulerToQuat(degrees));
}

void Transform::markDirty() {
    // A clean node's descendants are clean only if it is; so a node already dirty has dirty children.
    ++version_;
    if (watchers_) notifyWatchers();
    if (dirty_) return;
    dirty_ = true;
    for (Transform* child : children_) child->markDirty();
}

void Transform::notifyWatchers() {
    for (TransformWatcher* w = watchers_; w;) {
        TransformWatcher* next = w->nextWatcher_;  // a watcher may take itself off while told
        w->transformChanged();
        w = next;
    }
}

// The link lives inside the watcher, so it can be in one list at a time and must not be added
// twice: as the head it would then point to itself and the walk would not end. The newest watcher
// is told first.
void Transform::addWatcher(TransformWatcher& watcher) {
    watcher.nextWatcher_ = watchers_;
    watchers_ = &watcher;
}

void Transform::removeWatcher(TransformWatcher& watcher) {
    // Walks the links rather than the watchers, so removing the head needs no special case. An
    // unknown watcher changes nothing.
    for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_) {
        if (*at == &watcher) {
            *at = watcher.nextWatcher_;
            watcher.nextWatcher_ = nullptr;
            return;
        }
    }
}

// Scale applies first, then rotation, then translation. Reading the parent's values cleans every
// ancestor too, which keeps the rule that markDirty relies on: a clean node has no dirty ancestor.
void Transform::updateWorld() const {
    if (!dirty_) return;
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    if (parent_) {
        world_ = parent_->worldMatrix() * local;
        // Rotation and scale are cached apart from the matrix, where they are mixed. The scale is
        // a plain product per axis: 2 on the parent and 3 here give 6.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        worldScale_ = parent_->worldScale() * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

const Mat4& Transform::worldMatrix() const {
    updateWorld();
    return world_;
}

Vec3 Transform::position() const {
    // A root's local position is its world position, so no matrix is needed.
    if (!parent_) return localPosition_;
    updateWorld();
    return Vec3(world_[3]);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    updateWorld();
    return worldRotation_;
}

Vec3 Transform::worldScale() const {
    updateWorld();
    return worldScale_;
}

Vec3 Transform::eulerDegrees() const {
    return quatToEuler(rotation());
}

void Transform::setPosition(const Vec3& position) {
    if (!parent_) {
        setLocalPosition(position);
        return;
    }
    // Needs a parent matrix that can be inverted, so no zero scale above. With an unrotated parent
    // at x 10 and scale 2, world x 14 becomes local x 2.
    setLocalPosition(Vec3(glm::inverse(parent_->worldMatrix()) * Vec4(position, 1)));
}

void Transform::setRotation(const Quat& rotation) {
    if (!parent_) {
        setLocalRotation(rotation);
        return;
    }
    // World rotation is parent times local, so the parent's inverse goes on the left.
    setLocalRotation(glm::inverse(parent_->rotation()) * rotation);
}

void Transform::setEulerDegrees(const Vec3& degrees) {
    setRotation(eulerToQuat(degrees));
}

void Transform::setPositionAndRotation(const Vec3& position, const Quat& rotation) {
    setPosition(position);
    setRotation(rotation);
}

Vec3 Transform::forward() const {
    return rotation() * kForward;
}
Vec3 Transform::right() const {
    return rotation() * kRight;
}
Vec3 Transform::up() const {
    return rotation() * kUp;
}

void Transform::setUp(const Vec3& direction) {
    setRotation(rotationBetween(kUp, direction));
}

void Transform::setForward(const Vec3& direction) {
    setRotation(lookRotation(direction, kUp));
}

void Transform::translate(const Vec3& delta, Space space) {
    // In Self space the delta is turned but not scaled: one unit along an own axis is one world
    // unit even under a scaled parent.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat turn = eulerToQuat(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the node's own axes, on the left about the world's.
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
    const Vec3 unitAxis = normalizeOrZero(axis);
    if (unitAxis == Vec3(0)) return;
    const Quat turn = angleAxis(degrees, unitAxis);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::rotateAbout(const Vec3& point, const Vec3& axis, float degrees) {
    const Vec3 unitAxis = normalizeOrZero(axis);
    if (unitAxis == Vec3(0)) return;
    const Quat turn = angleAxis(degrees, unitAxis);
    // Turns the offset from the point, then the object by the same amount. About the origin, 180
    // degrees around the y axis takes (1, 0, 0) to (-1, 0, 0).
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

void Transform::lookAt(const Vec3& point, const Vec3& worldUp) {
    const Vec3 direction = point - position();
    // At the point itself there is no direction to face, so the rotation stays.
    if (normalizeOrZero(direction) == Vec3(0)) return;
    setRotation(lookRotation(direction, worldUp));
}

Vec3 Transform::toWorldPoint(const Vec3& local) const {
    return Vec3(worldMatrix() * Vec4(local, 1));
}

Vec3 Transform::toLocalPoint(const Vec3& world) const {
    return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1));
}

// Rotation alone, so the length is kept; toWorldPoint also applies scale and position.
Vec3 Transform::toWorldDirection(const Vec3& local) const {
    return rotation() * local;
}

Vec3 Transform::toLocalDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

Transform* Transform::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A node counts as under itself, which is how setParent also refuses to make a node its own
// parent.
bool Transform::isUnder(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform* Transform::childNamed(std::string_view name) const {
    for (Transform* child : children_) {
        if (child->object().name() == name) return child;
    }
    return nullptr;
}

std::size_t Transform::indexInParent() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Keeps the order of the remaining siblings. It marks nothing dirty, so a caller that keeps the
// node must do that.
void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent && parent->isUnder(*this)) return;  // would make a cycle; the object keeps its place
    Vec3 worldPosition{0};
    Quat worldRotation = identityRotation();
    Vec3 keptScale{1};
    // The world pose must be read while the old parent is still linked. Without keepWorldPose the
    // local values stay, and the node moves along with its new parent.
    if (keepWorldPose) {
        worldPosition = position();
        worldRotation = rotation();
        keptScale = worldScale();
    }
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    dirty_ = false;  // force the recursive mark below to reach the children
    markDirty();
    if (keepWorldPose) {
        const Vec3 parentScale = parent_ ? parent_->worldScale() : Vec3(1);
        // World scale 6 under a parent of scale 2 becomes local 3; a zero axis on the parent keeps
        // the world value instead of dividing. Written without a mark of its own, as setRotation
        // below marks the node dirty.
        localScale_ = Vec3(parentScale.x != 0 ? keptScale.x / parentScale.x : keptScale.x,
                           parentScale.y != 0 ? keptScale.y / parentScale.y : keptScale.y,
                           parentScale.z != 0 ? keptScale.z / parentScale.z : keptScale.z);
        setRotation(worldRotation);
        setPosition(worldPosition);
    }
    // Last, because this may run hooks, which should find the final parent and pose.
    owner_->onParentChanged();
}

}  // namespace engine
