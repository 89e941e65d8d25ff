#pragma once
// The base of every behaviour attached to a scene object. The scene calls the hooks at fixed moments
// of the frame (see frame_loop.h); game components override the ones they need.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/contact.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {

class Clock;
class Scene;
class SceneObject;
class Transform;

class Component {
  public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    const Clock& time() const;
    HandleId handleId() const { return handle_; }

    // A disabled component runs no frame or physics-step hooks; its routines and scheduled calls go on.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: the hooks run.
    bool isLive() const { return live_; }

    // Hooks. Creation runs once, when the object is first active (for a template copy: before the copy
    // returns). Scene start runs once before the first frame or physics-step hook. Activate and
    // deactivate follow isLive(): showing the object or enabling the component, and the reverse.
    // Destroyed runs once, before the handles to the component read as empty.
    virtual void onCreate() {}
    virtual void onSceneStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onDestroyed() {}
    // Contacts and trigger volumes, raised by the physics after a step; seen and unseen, raised by the
    // visibility test when any camera starts or stops seeing the object's renderer.
    virtual void onContactBegin(const Contact&) {}
    virtual void onVolumeEnter(const TriggerEvent&) {}
    virtual void onVolumeExit(const TriggerEvent&) {}
    virtual void onSeen() {}
    virtual void onUnseen() {}

    // The per-frame hooks a component class overrides, known from its type when it is added to an
    // object: the scene calls only those, so a component without them costs nothing per frame. The
    // visibility test looks only at objects with a component that overrides onSeen or onUnseen.
    enum HookBits : std::uint8_t { kFrameHook = 1 << 0, kPhysicsStepHook = 1 << 1, kVisibilityHook = 1 << 2 };
    template <class T>
    static constexpr std::uint8_t hooksOf() {
        return static_cast<std::uint8_t>(
            (overrides<T, FrameHookOf>() ? kFrameHook : 0) |
            (overrides<T, PhysicsStepHookOf>() ? kPhysicsStepHook : 0) |
            (overrides<T, SeenHookOf>() || overrides<T, UnseenHookOf>() ? kVisibilityHook : 0));
    }
    // The class overrides onSeen or onUnseen, and the component is not destroyed.
    bool listensForVisibility() const { return (hooks_ & kVisibilityHook) != 0; }

    // Delayed and repeating calls by operation name, in game time (they stand still at game speed 0).
    // The first repeating call comes after `delaySeconds`, then one every `periodSeconds` (> 0).
    void callLater(std::string name, double delaySeconds, std::function<void()> call);
    void callRepeating(std::string name, double delaySeconds, double periodSeconds,
                       std::function<void()> call);
    void cancelCalls(std::string_view name);  // every pending call of that name on this component
    void cancelAllCalls();
    bool hasPendingCall(std::string_view name) const;

    // Runs the routine at once up to its first wait. Refused (error log, empty id) while the object is
    // inactive. Routines stop when the object is destroyed or deactivated.
    RoutineId startRoutine(Routine routine, std::string name = {});
    void stopRoutine(RoutineId id);
    void stopRoutines(std::string_view name);
    void stopAllRoutines();

  private:
    friend class Scene;
    friend class SceneObject;

    // True when T, or a class between it and Component, declares the hook. `&T::onFrame` names the
    // class that declares it, so its type is Component's own exactly when nothing below overrides it.
    // A declaration out of reach (a private override) or an ambiguous one counts as an override.
    struct FrameHookOf {
        template <class T>
        using Pointer = decltype(&T::onFrame);
    };
    struct PhysicsStepHookOf {
        template <class T>
        using Pointer = decltype(&T::onPhysicsStep);
    };
    struct SeenHookOf {
        template <class T>
        using Pointer = decltype(&T::onSeen);
    };
    struct UnseenHookOf {
        template <class T>
        using Pointer = decltype(&T::onUnseen);
    };
    template <class T, class Hook>
    static constexpr bool overrides() {
        if constexpr (requires { typename Hook::template Pointer<T>; }) {
            return !std::is_same_v<typename Hook::template Pointer<T>, void (Component::*)()>;
        } else {
            return true;
        }
    }

    SceneObject* object_ = nullptr;
    HandleId handle_;
    bool enabled_ = true;
    bool live_ = false;     // last reported active-and-enabled state (enable/disable hooks follow it)
    bool created_ = false;  // creation hook has run
    enum class StartState : unsigned char { None, Queued, Done };
    StartState start_ = StartState::None;
    bool destroying_ = false;
    std::uint8_t hooks_ = 0;            // HookBits of the class
    std::uint32_t frameSlot_ = 0;       // position in the scene's frame-hook list (with kFrameHook)
    std::uint32_t physicsSlot_ = 0;     // and in its physics-step list (with kPhysicsStepHook)
    std::uint32_t visibilitySlot_ = 0;  // and in its visibility listeners (with kVisibilityHook)
};

}  // namespace engine
