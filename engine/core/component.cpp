/*
 * Connects a component to the services of its scene. Delayed calls and routines are handed to the
 * scene's scheduler and routine runner under the component's handle, which is how they are later
 * found and stopped by owner. The handle exists from construction, but the scene is reached
 * through object_, so these calls need a component already attached to an object.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

Component::Component() : handle_(HandleTable::allocate()) {}

Component::~Component() {
    HandleTable::release(handle_);
}

Transform& Component::transform() const {
    return object_->transform();
}
Scene& Component::scene() const {
    return object_->scene();
}
const Clock& Component::time() const {
    return object_->scene().clock();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment there is no scene to tell, so only the flag changes.
    if (object_) scene().refreshComponent(*this);
}

void Component::callLater(std::string name, double delaySeconds, std::function<void()> call) {
    // A period of 0 makes this a single call; callRepeating falls back to the same value.
    scene().scheduler().schedule(handle_, std::move(name), delaySeconds, 0, std::move(call));
}

void Component::callRepeating(std::string name, double delaySeconds, double periodSeconds,
                              std::function<void()> call) {
    // Written as a negation so that NaN is caught too: NaN > 0 is false, but so is NaN <= 0.
    if (!(periodSeconds > 0)) {
        Log::error("scheduler: repeating call '" + name + "' needs a period above 0; it runs once");
        periodSeconds = 0;
    }
    scene().scheduler().schedule(handle_, std::move(name), delaySeconds, periodSeconds, std::move(call));
}

void Component::cancelCalls(std::string_view name) {
    scene().scheduler().cancel(handle_, name);
}
void Component::cancelAllCalls() {
    scene().scheduler().cancelAll(handle_);
}
bool Component::hasPendingCall(std::string_view name) const {
    return scene().scheduler().isScheduled(handle_, name);
}

RoutineId Component::startRoutine(Routine routine, std::string name) {
    // A component already being destroyed is refused as well, even if its object is still active.
    if (!object_->activeInTree() || destroying_) {
        Log::error("routine: '" + name + "' not started: object '" + object_->name() +
                   "' is inactive; show the object before starting its routines");
        return {};
    }
    return scene().routines().start(std::move(routine), handle_, std::move(name));
}

void Component::stopRoutine(RoutineId id) {
    scene().routines().stop(id);
}
void Component::stopRoutines(std::string_view name) {
    scene().routines().stopNamed(handle_, name);
}
void Component::stopAllRoutines() {
    scene().routines().stopOwnedBy(handle_);
}

}  // namespace engine
