/*
 * Carries objects and components from creation through their hooks to destruction. A registered
 * component reaches refreshComponent at once or when the creation batch ends; that raises its
 * creation and activation hooks and queues its start hook, which flushStarts runs ahead of the
 * next hook pass. Deferred destroys wait in queues for flushDestroys. Hook passes walk lists by
 * index, so destruction leaves nullptr holes that compact closes once no pass is running. The
 * queues hold Refs, which read empty when their target has gone, so destroying something needs no
 * search through them.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

Scene::Scene() = default;

Scene::~Scene() {
    // Routines first: their frames may hold handles and call into objects as they unwind.
    routines_.stopAll();
    // Destroy hooks may create objects; those go too, before the systems they may use.
    for (int round = 0; round < 8 && liveObjects_ > 0; ++round) {
        // A fresh root list each round picks up what the last round's hooks created; the limit of
        // eight keeps endlessly creating hooks from blocking the destructor.
        for (SceneObject* root : roots()) destroyObjectNow(*root);
    }
    systems_.clear();
}

SceneObject& Scene::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& object = *owned;
    // The index lets destroyObjectNow empty the right entry without a search; compact renumbers
    // it.
    object.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    ++liveObjects_;
    if (parent) {
        object.transform_.parent_ = parent;
        parent->children_.push_back(&object.transform_);
        // Under a hidden parent the object starts inactive, so components added to it wait for
        // their creation hooks until it is shown.
        object.activeInTree_ = parent->object().activeInTree_;
    }
    return object;
}

Ref<SceneObject> Scene::copy(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                             Transform* parent) {
    if (!source.isValid()) {
        Log::error("scene: cannot copy template '" + source.name() +
                   "': it has no recipe; check the scene set-up");
        return {};
    }
    // The batch holds back creation hooks until the whole recipe is built and the root is posed,
    // so they see the finished object. Inside an outer batch they wait for that one to end.
    beginCreationBatch();
    SceneObject& root = createObject(source.name(), parent);
    source.build(root);
    root.transform().setPositionAndRotation(position, rotation);
    // Taken before the hooks run: if one destroys the root, the caller gets an empty Ref.
    Ref<SceneObject> result(root);
    endCreationBatch();
    return result;
}

Ref<SceneObject> Scene::copy(const ObjectTemplate& source, Transform* parent) {
    return copy(source, parent ? parent->position() : Vec3(0),
                parent ? parent->rotation() : identityRotation(), parent);
}

void Scene::endCreationBatch() {
    // Only the outermost end does the work: from depth 2 the count drops to 1 and this returns. An
    // end without a begin is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // Hooks may add components (and so more pending entries): index, do not iterate.
    for (std::size_t i = 0; i < pendingCreation_.size(); ++i) {
        // A hook may run a batch of its own, whose end walks this same list from the start and
        // clears it; this loop then sees size 0 and stops.
        if (Component* c = pendingCreation_[i].get()) refreshComponent(*c);
    }
    pendingCreation_.clear();
}

void Scene::registerComponent(Component& component) {
    // Appended, so each list stays in creation order.
    if (component.hooks_ & Component::kFrameHook) {
        component.frameSlot_ = static_cast<std::uint32_t>(frameHooks_.size());
        frameHooks_.push_back(&component);
    }
    if (component.hooks_ & Component::kPhysicsStepHook) {
        component.physicsSlot_ = static_cast<std::uint32_t>(physicsHooks_.size());
        physicsHooks_.push_back(&component);
    }
    if (component.hooks_ & Component::kVisibilityHook) {
        component.visibilitySlot_ = static_cast<std::uint32_t>(visibilityHooks_.size());
        visibilityHooks_.push_back(&component);
        // Tells users of the listener list that anything they derived from it is out of date.
        ++visibilityHooksVersion_;
    }
    if (batchDepth_ > 0) {
        pendingCreation_.emplace_back(&component);
    } else {
        refreshComponent(component);
    }
}

// Compares the component's state with what it should be and raises only the hooks that differ, so
// repeated calls do nothing more. Creation needs an active object but not an enabled component: a
// disabled one gets onCreate without onActivate.
void Scene::refreshComponent(Component& c) {
    if (c.destroying_) return;
    // Copied first, because a hook may free the component, and c could then no longer be read to
    // ask whether it is alive.
    const HandleId id = c.handle_;
    SceneObject& object = *c.object_;
    if (!c.created_) {
        if (!object.activeInTree_ || batchDepth_ > 0) return;
        // Set before the call, so a hook that leads back here does not run creation twice.
        c.created_ = true;
        c.onCreate();
        if (!HandleTable::alive(id) || c.destroying_) return;
    }
    // Worked out after onCreate, which may have disabled the component or hidden its object.
    const bool shouldBeLive = c.enabled_ && object.activeInTree_ && !object.destroying_;
    if (shouldBeLive && !c.live_) {
        c.live_ = true;
        c.onActivate();
        // Only None queues a start, so switching a component off and on again does not start it
        // twice.
        if (HandleTable::alive(id) && c.start_ == Component::StartState::None) {
            c.start_ = Component::StartState::Queued;
            pendingStart_.emplace_back(&c);
        }
    } else if (!shouldBeLive && c.live_) {
        c.live_ = false;
        c.onDeactivate();
    }
}

void Scene::refreshSubtree(SceneObject& root) {
    // Flags are updated across the whole subtree before any hook runs, so hooks never see it half
    // switched.
    std::vector<Ref<SceneObject>> changed;
    root.visit(true, [&](SceneObject& o) {
        const Transform* parent = o.transform_.parent();
        // The walk visits parents first, so the parent's flag is already current. When a root is
        // hidden, a child with activeOwn_ true goes from true to false and is listed; one hidden
        // by its own flag was false already and gets no hooks.
        const bool now = o.activeOwn_ && (!parent || parent->object().activeInTree_);
        if (now != o.activeInTree_) {
            o.activeInTree_ = now;
            changed.emplace_back(&o);
        }
        return true;
    });
    for (const Ref<SceneObject>& ref : changed) {
        SceneObject* o = ref.get();
        if (!o) continue;
        // Hooks may add or remove components: walk by index over a snapshot of handles.
        std::vector<Ref<Component>> components;
        for (const auto& c : o->components_) components.emplace_back(c.get());
        for (const Ref<Component>& cref : components) {
            if (Component* c = cref.get()) {
                refreshComponent(*c);
                if (!o->activeInTree_) routines_.stopOwnedBy(c->handle_);
            }
        }
    }
}

void Scene::flushStarts() {
    // Start hooks may create components that need starting too; bounded so a runaway chain ends.
    for (int round = 0; round < kFlushRounds && !pendingStart_.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        // The swap leaves the queue empty, so starts queued by these hooks form the next round.
        batch.swap(pendingStart_);
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (!c || c->destroying_) continue;
            // A component disabled between queueing and this flush goes back to None, which lets
            // refreshComponent queue it again later.
            if (c->live_) {
                c->start_ = Component::StartState::Done;
                c->onSceneStart();
            } else {
                c->start_ = Component::StartState::None;  // starts when it is next enabled
            }
        }
    }
    if (!pendingStart_.empty() && !startFlushCutLogged_) {
        startFlushCutLogged_ = true;
        Log::error(
            "scene: start hooks were still adding components after " + std::to_string(kFlushRounds) +
            " rounds of one flush; the rest start at the next flush. Look for a start hook that creates a "
            "component whose own start hook creates another, and break that chain");
    }
}

void Scene::runHooks(HookList& list, void (Component::*hook)()) {
    flushStarts();
    // While this lives, compact returns without moving entries and load is put off.
    const HookPass pass(hookDepth_);
    const std::size_t count = list.size();  // components created now wait for the next pass
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];  // by index: hooks may add to the list
        // Skips holes, disabled components, and those activated during this pass whose start hook
        // is still queued.
        if (c && c->live_ && c->start_ == Component::StartState::Done) (c->*hook)();
    }
}

void Scene::runPhysicsHooks() {
    runHooks(physicsHooks_, &Component::onPhysicsStep);
}
void Scene::runFrameHooks() {
    runHooks(frameHooks_, &Component::onFrame);
}

void Scene::unlistHooks(Component& c) {
    // A hole, not an erase: a pass may be walking the list by index.
    if (c.hooks_ & Component::kFrameHook) {
        frameHooks_[c.frameSlot_] = nullptr;
        ++holes_;
    }
    if (c.hooks_ & Component::kPhysicsStepHook) {
        physicsHooks_[c.physicsSlot_] = nullptr;
        ++holes_;
    }
    if (c.hooks_ & Component::kVisibilityHook) {
        visibilityHooks_[c.visibilitySlot_] = nullptr;
        ++visibilityHooksVersion_;
        ++holes_;
    }
    // A second call must find nothing to do: it would count the holes twice and, after compacting,
    // could blank another component's slot.
    c.hooks_ = 0;
}

void Scene::destroy(SceneObject& object) {
    if (object.destroyPending_ || object.destroying_) return;
    object.destroyPending_ = true;
    pendingDestroy_.emplace_back(&object);
}

void Scene::destroy(Component& component) {
    if (component.destroying_) return;
    // Asking twice queues two entries; once the first has freed the component, the second reads
    // empty.
    pendingComponentDestroy_.emplace_back(&component);
}

void Scene::destroyAfter(SceneObject& object, double seconds) {
    Ref<SceneObject> ref(object);
    // Owned by the object's handle, so the call is dropped if the object goes earlier. When due it
    // only queues the destroy, which the next flush carries out.
    scheduler_.schedule(object.handleId(), "Destroy", seconds, 0, [this, ref] {
        if (SceneObject* o = ref.get()) destroy(*o);
    });
}

void Scene::destroyNow(SceneObject& object) {
    destroyObjectNow(object);
}
void Scene::destroyNow(Component& component) {
    destroyComponentNow(component);
}

void Scene::flushDestroys() {
    // Destroy hooks may destroy more; those go in this same flush.
    for (int round = 0;
         round < kFlushRounds && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()); ++round) {
        std::vector<Ref<Component>> components;
        components.swap(pendingComponentDestroy_);
        for (const Ref<Component>& ref : components) {
            if (Component* c = ref.get()) destroyComponentNow(*c);
        }
        std::vector<Ref<SceneObject>> objects;
        objects.swap(pendingDestroy_);
        for (const Ref<SceneObject>& ref : objects) {
            if (SceneObject* o = ref.get()) destroyObjectNow(*o);
        }
    }
    if ((!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) && !destroyFlushCutLogged_) {
        destroyFlushCutLogged_ = true;
        Log::error(
            "scene: destroy hooks were still destroying objects after " + std::to_string(kFlushRounds) +
            " rounds of one flush; the rest go at the next flush. Look for a destroy hook that destroys (or "
            "creates and destroys) an object whose own destroy hook does the same, and break that chain");
    }
    // Holes cost the walks little; squeezing them out costs a pass over every object, so that waits
    // until they are a quarter of the lists.
    if (holes_ > 0 &&
        holes_ * 4 >= objects_.size() + frameHooks_.size() + physicsHooks_.size() + visibilityHooks_.size())
        compact();
}

void Scene::runDestroyHooks(Component& c) {
    // Set before the hooks, so a destroy or refresh they request for this component returns at
    // once.
    c.destroying_ = true;
    if (c.live_) {
        c.live_ = false;
        c.onDeactivate();
    }
    // A component whose object was never active got no onCreate, so it gets no onDestroyed either.
    if (c.created_) c.onDestroyed();
    routines_.stopOwnedBy(c.handle_);
}

void Scene::destroyComponentNow(Component& c) {
    if (c.destroying_) return;
    runDestroyHooks(c);
    // The hook lists hold plain pointers, so the entries must go before the component is freed.
    unlistHooks(c);
    auto& list = c.object_->components_;
    // Searched for after the hooks, which may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == &c; });
    if (it != list.end()) list.erase(it);  // frees the component and its handle
}

void Scene::destroyObjectNow(SceneObject& object) {
    if (object.destroying_) return;
    std::vector<SceneObject*> subtree;
    object.visit(true, [&](SceneObject& o) {
        if (!o.destroying_) subtree.push_back(&o);
        return true;
    });
    // The whole subtree is marked before the first hook, so queries skip it and nested destroys of
    // its members return.
    for (SceneObject* o : subtree) o->destroying_ = true;
    // Hooks run while every handle in the subtree is still valid.
    for (SceneObject* o : subtree) {
        // The size is read again each turn, so components added by a destroy hook get their
        // destroy hooks too.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.destroying_) runDestroyHooks(c);
        }
    }
    object.transform_.detachFromParent();
    // Children before parents, so no object outlives the transform its children point at.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        for (const auto& c : o->components_) unlistHooks(*c);
        o->components_.clear();
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        // Read after the hooks, since compacting during one would have renumbered the entries.
        const std::size_t index = o->sceneIndex_;
        --liveObjects_;
        objects_[index].reset();
        ++holes_;
    }
}

// Closes the holes without changing creation order, then renumbers: [A, nullptr, B] becomes [A, B]
// and B's slot goes from 2 to 1. With 100 entries across the four lists, flushDestroys calls this
// from 25 holes on.
void Scene::compact() {
    if (hookDepth_ > 0 || holes_ == 0) return;  // a pass walks the lists by index; a later flush compacts
    holes_ = 0;
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
    std::erase(frameHooks_, nullptr);
    for (std::size_t i = 0; i < frameHooks_.size(); ++i)
        frameHooks_[i]->frameSlot_ = static_cast<std::uint32_t>(i);
    std::erase(physicsHooks_, nullptr);
    for (std::size_t i = 0; i < physicsHooks_.size(); ++i)
        physicsHooks_[i]->physicsSlot_ = static_cast<std::uint32_t>(i);
    // Positions shift here but the version does not move, so users of the list must not keep
    // indices into it.
    std::erase(visibilityHooks_, nullptr);
    for (std::size_t i = 0; i < visibilityHooks_.size(); ++i)
        visibilityHooks_[i]->visibilitySlot_ = static_cast<std::uint32_t>(i);
}

SceneObject* Scene::find(std::string_view name, bool includeInactive) const {
    for (const auto& o : objects_) {
        // An object with a deferred destroy is still found until the flush reaches it.
        if (o && !o->destroying_ && o->name_ == name && (includeInactive || o->activeInTree_)) return o.get();
    }
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o && !o->destroying_ && o->activeInTree_ && o->tag_ == tag) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& o : objects_) {
        if (o && !o->destroying_ && o->activeInTree_ && o->tag_ == tag) found.push_back(o.get());
    }
    return found;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> found;
    for (const auto& o : objects_) {
        // Inactive roots are included, so load and the destructor reach hidden trees as well.
        if (o && !o->destroying_ && !o->transform_.parent()) found.push_back(o.get());
    }
    return found;
}

void Scene::keepAcrossLoads(SceneObject& object) {
    // Marked on the root because load looks only at roots; keeping a child therefore keeps its
    // whole tree.
    object.transform_.root()->object().keptAcrossLoads_ = true;
}

void Scene::load() {
    if (hookDepth_ > 0) {
        Log::error(
            "scene: load() called from inside a hook; loading at the end of the frame instead (use "
            "requestLoad)");
        loadRequested_ = true;
        return;
    }
    // Cleared before any hook or the loader runs, so a request made during this load stands.
    loadRequested_ = false;
    for (SceneObject* root : roots()) {
        if (!root->keptAcrossLoads_) destroyObjectNow(*root);
    }
    // Drops starts of destroyed components; those of kept objects stay queued.
    pendingStart_.erase(
        std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](const auto& r) { return !r; }),
        pendingStart_.end());
    compact();
    // Without a loader, a load just clears the scene.
    if (!loader_) return;
    // Creation hooks wait until the loader has finished, so they can find objects built after
    // their own.
    beginCreationBatch();
    loader_(*this);
    endCreationBatch();
}

}  // namespace engine
