#pragma once
// Contact and trigger bookkeeping between steps: which pairs of collision objects touch now, which
// began touching in the last step (contacts, trigger enters) and which stopped (trigger exits). The
// reports are gathered right after the world steps and raised after the components' physics-step
// hooks, through handles, so a hook that destroys or hides anything is safe.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/handle.h"

class btCollisionObject;
class btDispatcher;

namespace engine {

class Collider;
class Component;
class SceneObject;

class ContactTracker {
  public:
    // Points nearer than this (metres, negative is penetration) make a pair touch.
    static constexpr float kTouchDistance = 0.01f;

    // After a world step: compares the touching pairs with the last step's and queues the reports.
    void gather(btDispatcher& dispatcher);
    // Raises the queued reports on every live component of the objects concerned.
    void deliver();
    // A collision object leaves for good: its pairs are dropped without reports.
    void forget(const btCollisionObject* object);
    // Scripted play: raises at once, on both sides, what a real trigger enter or exit or a real
    // contact of the two colliders would.
    static void raiseTrigger(Collider& volume, Collider& other, bool enter);
    static void raiseContact(Collider& a, Collider& b, const Vec3& relativeVelocity);

  private:
    struct Pair {
        bool trigger = false;
        std::uint64_t seenStep = 0;
        // For trigger exits: who hears it, and about whom.
        Ref<SceneObject> receiversA[2], receiversB[2];
        TriggerEvent aboutB, aboutA;
    };
    struct Report {
        enum class Kind { Contact, Enter, Exit } kind;
        Ref<SceneObject> receivers[2];
        Contact contact;
        TriggerEvent trigger;
    };
    using Key = std::pair<const btCollisionObject*, const btCollisionObject*>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };

    static void deliver(const std::vector<Report>& reports);

    std::unordered_map<Key, Pair, KeyHash> pairs_;
    std::vector<Report> pending_;
    std::uint64_t step_ = 0;
};

}  // namespace engine
