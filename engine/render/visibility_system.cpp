/*
 * Keeps a scene's lists of renderers and cameras and tells objects when their renderers come into
 * or go out of sight. A removal only blanks its slot, so hooks may destroy things while update()
 * walks the list; the next update closes the gaps first. It then collects the live cameras' views,
 * refreshes the listened-to indices if anything changed, and tests those renderers alone.
 */
#include "engine/render/visibility_system.h"

#include <algorithm>
#include <memory>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_visual.h"

namespace engine {
namespace {

// Every component of the object, by handle: a hook may destroy or add components as it runs.
void raiseOnObject(SceneObject& object, bool visible) {
    std::vector<Ref<Component>> components;
    components.reserve(object.components().size());
    for (const auto& c : object.components()) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.get();
        if (!c) continue;
        if (visible) {
            c->onSeen();
        } else {
            c->onUnseen();
        }
    }
}

}  // namespace

VisibilitySystem& VisibilitySystem::of(Scene& scene) {
    if (auto* existing = scene.system<VisibilitySystem>()) return *existing;
    return scene.addSystem(std::unique_ptr<VisibilitySystem>(new VisibilitySystem(scene)));
}

template <class Item>
void VisibilitySystem::enlist(std::vector<Item*>& list, Item& item) {
    if (item.registry_) return;
    item.registry_ = this;
    item.registryIndex_ = list.size();
    list.push_back(&item);
}

template <class Item>
void VisibilitySystem::delist(std::vector<Item*>& list, Item& item) {
    if (item.registry_ != this) return;
    list[item.registryIndex_] = nullptr;
    item.registry_ = nullptr;
    holes_ = true;
}

void VisibilitySystem::add(MeshVisual& renderer) {
    // enlist() would refuse a second registration by itself, but the grid and the version must be
    // spared it too.
    if (renderer.registry_) return;
    enlist(renderers_, renderer);
    grid_.add(renderer);
    ++renderersVersion_;
}
void VisibilitySystem::remove(MeshVisual& renderer) {
    if (renderer.registry_ != this) return;
    // A renderer that leaves while seen gets no later test to lower the count, so it is settled
    // here.
    if (renderer.visible_) --seenCount_;
    grid_.remove(renderer);
    delist(renderers_, renderer);
    ++renderersVersion_;
}
void VisibilitySystem::add(Camera& camera) {
    enlist(cameras_, camera);
}
void VisibilitySystem::remove(Camera& camera) {
    delist(cameras_, camera);
}

void VisibilitySystem::compact() {
    holes_ = false;
    // Closing gaps shifts indices, so listened_ must be rebuilt: with slot 1 of 4 erased, index 3
    // becomes 2 and a kept 3 would point past the end.
    ++renderersVersion_;
    std::erase(renderers_, nullptr);
    for (std::size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->registryIndex_ = i;
    std::erase(cameras_, nullptr);
    for (std::size_t i = 0; i < cameras_.size(); ++i) cameras_[i]->registryIndex_ = i;
}

bool VisibilitySystem::seenByAnyCamera(const MeshVisual& renderer) const {
    if (!renderer.isLive()) return false;
    const int layer = renderer.object().layer();
    // The bounds are worked out at most once, and only if some view draws this layer.
    bool boundsKnown = false;
    BoundingBox bounds;
    for (const ViewVolume& view : views_) {
        if (!view.drawsLayer(layer)) continue;
        if (!boundsKnown) {
            bounds = renderer.worldBounds();
            boundsKnown = true;
        }
        if (view.sees(bounds, layer)) return true;
    }
    return false;
}

void VisibilitySystem::findListened() {
    // renderersVersion_ starts at 1 and listenedRenderers_ at 0, so the first call always builds
    // the list.
    if (listenedRenderers_ == renderersVersion_ && listenedListeners_ == scene_.visibilityListenersVersion())
        return;
    listenedRenderers_ = renderersVersion_;
    listenedListeners_ = scene_.visibilityListenersVersion();
    // Counts rebuilds, not frames. Stamped on each renderer taken, it keeps one from being listed
    // twice when several listeners share its object.
    ++updates_;
    listened_.clear();
    for (const Component* listener : scene_.visibilityListeners()) {
        if (!listener) continue;
        for (const auto& c : listener->object().components()) {
            auto* renderer = dynamic_cast<MeshVisual*>(c.get());
            if (!renderer || renderer->registry_ != this || renderer->listenedCheck_ == updates_) continue;
            renderer->listenedCheck_ = updates_;
            listened_.push_back(renderer->registryIndex_);
        }
    }
    std::sort(listened_.begin(), listened_.end());
}

void VisibilitySystem::update() {
    if (holes_) compact();
    views_.clear();
    for (const Camera* camera : cameras_) {
        if (camera && camera->isLive()) views_.push_back(camera->viewVolume());
    }
    // With no view left but renderers still marked seen, the update goes on so that they can turn
    // unseen.
    if (views_.empty() && seenCount_ == 0) return;
    findListened();
    // Hooks may create renderers (tested next frame) or destroy them (their entry turns nullptr).
    for (const std::size_t i : listened_) {
        // Looked up by index each time, since a hook that creates a renderer may reallocate the
        // list; slots keep their places until compact().
        MeshVisual* renderer = renderers_[i];
        if (!renderer) continue;
        const bool seen = seenByAnyCamera(*renderer);
        if (seen == renderer->visible_) continue;
        // Flag and count change together before the hooks run, because a hook may destroy this
        // renderer and remove() then relies on both.
        renderer->visible_ = seen;
        seen ? ++seenCount_ : --seenCount_;
        raiseOnObject(renderer->object(), seen);
    }
}

}  // namespace engine
