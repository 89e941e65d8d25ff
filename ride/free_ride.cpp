/*
 * Watches the current bike and brings it back after a fall. Either a tagged volume reported by the
 * bike or the height check in onFrame leads to fellIn, which splashes and schedules respawn;
 * respawn then moves the bike and snaps the camera. The pending_ flag spans the delay, so one fall
 * gives one splash and one respawn. Apart from the back key, nothing happens until watch has been
 * given a bike.
 */
#include "ride/free_ride.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/key_bindings.h"
#include "engine/ui/text_label.h"
#include "kits/chase_camera.h"
#include "kits/motorbike_controller.h"

namespace ride {

void FreeRide::watch(kits::MotorbikeController& bike) {
    bike_ = bike;
    pending_ = false;
    // The callback is stored on the bike, which may outlive this component, so it holds a Ref and
    // checks it instead of capturing this.
    engine::Ref<FreeRide> self(*this);
    bike.onVolumeEntered = [self](engine::SceneObject& volume) {
        if (FreeRide* ride = self.get(); ride && volume.hasTag("Respawn")) ride->fellIn();
    };
}

engine::SceneObject* FreeRide::nearestRespawn(const engine::Vec3& position) const {
    engine::SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& point : respawnPoints) {
        engine::SceneObject* p = point.get();
        if (!p) continue;
        const float d = glm::distance(p->transform().position(), position);
        // Strictly less, so of two points at the same distance the first in the list wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

void FreeRide::fellIn() {
    if (pending_) return;
    kits::MotorbikeController* bike = bike_.get();
    if (!bike) return;
    pending_ = true;
    if (splash.isValid()) scene().copy(splash, bike->transform().position(), engine::identityRotation());
    callLater("Respawn", kRespawnDelaySeconds, [this] { respawn(); });
}

void FreeRide::respawn() {
    pending_ = false;
    kits::MotorbikeController* bike = bike_.get();
    if (!bike) return;
    // Measured from where the bike is after the delay, not from where it splashed.
    engine::SceneObject* point = nearestRespawn(bike->transform().position());
    if (!point) {
        engine::Log::error("FreeRide: no respawn point in the scene; the bike stands up where it is");
        bike->resetUpright();
        return;
    }
    bike->teleport(point->transform().position(), point->transform().rotation());
    if (kits::ChaseCamera* c = camera.get()) c->snap();
    ++respawns_;
}

void FreeRide::onFrame() {
    if (quitOnBack && engine::Input::current() && engine::KeyBindings::pressed(engine::Control::Back)) {
        engine::Application::quit();
    }
    kits::MotorbikeController* bike = bike_.get();
    if (!bike) return;
    if (!pending_ && bike->transform().position().y < kLowestY) fellIn();
    if (engine::TextLabel* label = speedometer.get()) {
        // A new string only when the shown number changes, not every frame.
        const int kmh = static_cast<int>(std::lround(std::abs(bike->speedKmh())));
        // The label is compared too, so a replaced speedometer gets its text even when the speed
        // is unchanged.
        if (kmh != shownKmh_ || label != shownOn_) {
            label->setText(std::to_string(kmh) + " km/h");
            shownKmh_ = kmh;
            shownOn_ = label;
        }
    }
}

}  // namespace ride
