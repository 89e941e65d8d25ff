#pragma once
// A node of the scene: name, tag, layer, active flag, a transform and its components. Owned by the
// scene; everything else refers to it through Ref<SceneObject>.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class SceneObject {
  public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& scene() const { return *scene_; }
    HandleId handleId() const { return handle_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31; anything else is refused with an error log line
    void setLayerRecursively(int layer);

    bool activeOwn() const { return activeOwn_; }
    bool activeInTree() const { return activeInTree_; }
    // Showing raises the enable hooks of the subtree's components, hiding their disable hooks and
    // stops their routines.
    void setActive(bool active);

    // Destroy requested; the object stays until the end of the frame.
    bool isDestroyPending() const { return destroyPending_; }

    // Adds a component; its creation hook runs now when the object is active (after the copy when the
    // object is being built from a template). The frame and physics-step hooks T overrides are noted
    // here, where T is the component's own type.
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        component.hooks_ = Component::hooksOf<T>();
        attach(std::move(owned));
        return component;
    }

    // First component of that type on this object, or nullptr.
    template <class T>
    T* get() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        }
        return found;
    }
    // Depth first, this object first; inactive objects are skipped unless includeInactive.
    template <class T>
    T* getInSubtree(bool includeInactive = false) {
        T* found = nullptr;
        visit(includeInactive, [&](SceneObject& o) {
            if (!found) found = o.get<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getAllInSubtree(bool includeInactive = false) {
        std::vector<T*> found;
        visit(includeInactive, [&](SceneObject& o) {
            for (T* c : o.getAll<T>()) found.push_back(c);
            return true;
        });
        return found;
    }
    // This object or the nearest ancestor holding a T.
    template <class T>
    T* getInAncestors() {
        for (Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->object().get<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Pre-order walk of the subtree; the visitor returns false to stop.
    template <class Visitor>
    bool visit(bool includeInactive, Visitor&& visitor) {
        if (!includeInactive && !activeInTree_) return true;
        if (!visitor(*this)) return false;
        for (std::size_t i = 0; i < transform_.childCount(); ++i) {
            if (!transform_.child(i)->object().visit(includeInactive, visitor)) return false;
        }
        return true;
    }

  private:
    friend class Scene;
    friend class Transform;

    void attach(std::unique_ptr<Component> component);
    void onParentChanged();
    void refreshActiveInHierarchy();

    Scene* scene_;
    HandleId handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeOwn_ = true;
    bool activeInTree_ = true;
    bool destroyPending_ = false;
    bool destroying_ = false;
    bool keptAcrossLoads_ = false;
    std::size_t sceneIndex_ = 0;  // position in the scene's creation-order list
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
