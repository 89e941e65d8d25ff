#pragma once
// Showing, hiding and reaching children of scene objects that may be empty (a field the scene left
// unset, a template without that child), shared by the controller's units: each does nothing, or
// answers false or nullptr, for an empty object.
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace game {

// Shows or hides the object; an empty reference is left alone.
inline void show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->setActive(shown);
}
inline void show(engine::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

// The object's own shown flag (what the controller switched); false for an empty reference.
inline bool shown(const engine::Ref<engine::SceneObject>& object) {
    return object && object->activeOwn();
}

// Child `index` of the object, or nullptr when the object is empty or has no such child.
inline engine::SceneObject* childOf(const engine::Ref<engine::SceneObject>& object, std::size_t index) {
    if (!object) return nullptr;
    engine::Transform* child = object->transform().child(index);
    return child ? &child->object() : nullptr;
}
inline engine::SceneObject* childOf(engine::SceneObject* object, std::size_t index) {
    if (!object) return nullptr;
    engine::Transform* child = object->transform().child(index);
    return child ? &child->object() : nullptr;
}

}  // namespace game
