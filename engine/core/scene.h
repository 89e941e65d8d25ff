#pragma once
// The one scene: owns every object, runs the components' hooks in creation order, the game clock,
// the delayed calls and the routines, and the frame loop (Scene::runFrame, frame_loop.cpp).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/frame_system.h"
#include "engine/core/object_template.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/scheduler.h"
#include "engine/core/types.h"

namespace engine {

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }

    // One frame in the order of the design: input, physics steps, frame hooks, delayed calls and
    // routines, destroys (and a requested load), render. unscaledSeconds is wall time of the frame.
    void runFrame(double unscaledSeconds);
    static constexpr int kMaxPhysicsStepsPerFrame = 20;  // a longer backlog is dropped, not replayed

    // Objects. A new object is a root unless given a parent; it is active.
    SceneObject& createObject(std::string name = "Object", Transform* parent = nullptr);
    // Builds a copy of the template at a world pose; creation hooks have run when it returns. Empty
    // (with an error log line) for a template without a recipe.
    Ref<SceneObject> copy(const ObjectTemplate& source, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
    Ref<SceneObject> copy(const ObjectTemplate& source, Transform* parent = nullptr);

    // Deferred: the object (with its subtree) or component goes at the end of the frame.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    void destroyAfter(SceneObject& object, double seconds);  // game time
    // At once: hooks run and every handle reads empty before this returns.
    void destroyNow(SceneObject& object);
    void destroyNow(Component& component);

    // Creation batch: components added between begin and end get their creation hooks at the end.
    void beginCreationBatch() { ++batchDepth_; }
    void endCreationBatch();

    // Queries in creation order; inactive objects are skipped unless includeInactive.
    SceneObject* find(std::string_view name, bool includeInactive = false) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    std::vector<SceneObject*> roots() const;
    std::size_t objectCount() const { return liveObjects_; }
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!o || o->destroying_ || (!includeInactive && !o->activeInTree())) continue;
            if (T* c = o->get<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& o : objects_) {
            if (!o || o->destroying_ || (!includeInactive && !o->activeInTree())) continue;
            for (T* c : o->getAll<T>()) found.push_back(c);
        }
        return found;
    }

    // Scene loading: the loader builds the scene; load() runs it now, requestLoad() at the end of the
    // frame after destroying every root object not kept across loads.
    void setLoader(std::function<void(Scene&)> loader) { loader_ = std::move(loader); }
    void load();
    void requestLoad() { loadRequested_ = true; }
    void keepAcrossLoads(SceneObject& object);  // its root survives loads

    // Engine services taking part in the frame; kept across loads.
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* system() const {
        for (const auto& s : systems_) {
            if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
        }
        return nullptr;
    }

    // The components whose class overrides onSeen or onUnseen, in creation order; destroyed ones read
    // as nullptr until the list is next compacted. For the visibility test, which reports only to these.
    const std::vector<Component*>& visibilityListeners() const { return visibilityHooks_; }
    // Moves whenever a listener joins or leaves that list, so its users can keep what they derive.
    std::uint64_t visibilityListenersVersion() const { return visibilityHooksVersion_; }

    // Hook phases, public for tests and tools that drive parts of a frame.
    void runPhysicsHooks();
    void runFrameHooks();
    void flushDestroys();

  private:
    friend class SceneObject;
    friend class Component;

    template <class Phase>
    void forEachSystem(Phase phase);
    void registerComponent(Component& component);
    // Brings a component's creation, enable and disable hooks in line with its object's state.
    void refreshComponent(Component& component);
    void refreshSubtree(SceneObject& root);
    void flushStarts();
    using HookList = std::vector<Component*>;
    void runHooks(HookList& list, void (Component::*hook)());
    void unlistHooks(Component& component);
    void runDestroyHooks(Component& component);
    void destroyObjectNow(SceneObject& object);
    void destroyComponentNow(Component& component);
    void compact();

    Clock clock_;
    Scheduler scheduler_{clock_};
    RoutineRunner routines_{clock_};
    std::vector<std::unique_ptr<FrameSystem>> systems_;

    // Creation order, with holes (nullptr) for destroyed entries until they are compacted away.
    std::vector<std::unique_ptr<SceneObject>> objects_;
    // The components whose class overrides the frame hook, and those overriding the physics-step hook,
    // each in creation order: a pass walks only these.
    HookList frameHooks_;
    HookList physicsHooks_;
    HookList visibilityHooks_;
    std::uint64_t visibilityHooksVersion_ = 0;
    std::size_t liveObjects_ = 0;
    std::size_t holes_ = 0;  // nullptr entries in the four lists
    int hookDepth_ = 0;      // inside a hook pass: the lists must keep their indices
    struct HookPass {
        int& depth;
        explicit HookPass(int& d) : depth(d) { ++depth; }
        ~HookPass() { --depth; }
    };

    int batchDepth_ = 0;
    std::vector<Ref<Component>> pendingCreation_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    // Rounds of one start or destroy flush: hooks that keep adding work (a start hook creating a
    // component whose start hook creates another, …) are cut there and the rest waits a flush.
    static constexpr int kFlushRounds = 64;
    bool startFlushCutLogged_ = false;  // each cut is logged once per scene: it can recur every frame
    bool destroyFlushCutLogged_ = false;

    std::function<void(Scene&)> loader_;
    bool loadRequested_ = false;
};

}  // namespace engine
