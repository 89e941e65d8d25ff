#pragma once
// A scene's list of the components of one kind, kept by the components themselves: each joins when it
// is created and leaves when it is destroyed, so whoever needs them all (the renderer its sun, the
// particle simulator its effects, the minimap its icons) reads the list instead of searching the
// scene every frame. The list holds components on inactive objects and disabled ones too; readers skip
// what they would not use. In the order the components were created.
#include <memory>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/scene.h"

namespace engine {

template <class T>
class ComponentRegistry : public FrameSystem {
  public:
    // The scene's registry of T, added on first use.
    static ComponentRegistry& of(Scene& scene) {
        if (auto* existing = scene.system<ComponentRegistry>()) return *existing;
        return scene.addSystem(std::unique_ptr<ComponentRegistry>(new ComponentRegistry()));
    }
    // The scene's registry of T, or nullptr when no T was ever created there.
    static const ComponentRegistry* find(const Scene& scene) { return scene.system<ComponentRegistry>(); }

    // From the component's creation hook (which runs once) and its destroy hook; leaving unlisted is
    // ignored.
    void join(T& component) { items_.push_back(&component); }
    void leave(T& component) { std::erase(items_, &component); }

    // A transient view: a hook that creates or destroys a T changes it.
    const std::vector<T*>& items() const { return items_; }

  private:
    ComponentRegistry() = default;
    std::vector<T*> items_;
};

}  // namespace engine
