/*
 * Turns a change to one object into wider work elsewhere: layer changes go to the transform's
 * watchers, new components and active changes to the scene. An object is active in the tree when
 * its own flag and its parent's tree state are both true.
 */
#include "engine/core/scene_object.h"

#include <string>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), handle_(HandleTable::allocate()), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    HandleTable::release(handle_);
}

void SceneObject::setLayer(int layer) {
    if (!Layers::isValid(layer)) {
        Log::error("scene: layer " + std::to_string(layer) + " of '" + name_ +
                   "' is outside 0..31; layer unchanged");
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    transform_.notifyWatchers();  // the physics files a body or collider under its layer
}

void SceneObject::setLayerRecursively(int layer) {
    visit(true, [&](SceneObject& o) {
        o.setLayer(layer);
        return true;
    });
}

void SceneObject::setActive(bool active) {
    if (activeOwn_ == active || destroying_) return;
    activeOwn_ = active;
    refreshActiveInHierarchy();
}

// The back pointer and ownership come first, since registering may run onCreate at once.
void SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    scene_->registerComponent(c);
}

void SceneObject::onParentChanged() {
    refreshActiveInHierarchy();
}

void SceneObject::refreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    const bool now = activeOwn_ && (!parent || parent->object().activeInTree_);
    // Switching on a child of a hidden parent gives false again, so no hooks run.
    if (now == activeInTree_) return;
    scene_->refreshSubtree(*this);
}

}  // namespace engine
