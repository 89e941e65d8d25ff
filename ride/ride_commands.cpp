/*
 * Registers console commands that inspect and drive a running scene, answering with one string: a
 * value, "ok", or a text that starts with "error:". Objects are looked up when a command runs, not
 * when it is registered. The bike commands share findBike, while enter and leave share
 * volumeCommand, which goes from the bike to its tagged collider to the named volume and stops at
 * the first one lacking.
 */
#include "ride/ride_commands.h"

#include <cmath>
#include <string>

#include "engine/app/console.h"
#include "engine/app/number_format.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "kits/motorbike_controller.h"
#include "traffic/traffic_lane_manager.h"

namespace ride {

namespace {

std::string position(const engine::Vec3& p) {
    return engine::formatFixed(p.x, 2) + " " + engine::formatFixed(p.y, 2) + " " +
           engine::formatFixed(p.z, 2);
}

// The shown bike: the first active object tagged "Player" that carries the bike controller.
kits::MotorbikeController* findBike(engine::Scene& scene) {
    // Tagged objects without the controller are passed over, so another object with the same tag
    // does not hide the bike.
    for (engine::SceneObject* o : scene.findAllWithTag("Player")) {
        if (auto* bike = o->get<kits::MotorbikeController>()) return bike;
    }
    return nullptr;
}

// The bike's collider: on its "Collider" child, tagged "Player_collider".
engine::Collider* bikeCollider(kits::MotorbikeController& bike) {
    for (engine::Collider* c : bike.object().getAllInSubtree<engine::Collider>()) {
        // Triggers are skipped even when tagged: the volume's report has to name the bike's solid
        // collider.
        if (c->object().hasTag("Player_collider") && !c->isTrigger()) return c;
    }
    return nullptr;
}

std::string volumeCommand(engine::Scene& scene, const std::string& name, bool enter) {
    kits::MotorbikeController* bike = findBike(scene);
    if (!bike) return "error: no bike in the scene";
    engine::Collider* collider = bikeCollider(*bike);
    if (!collider) return "error: the bike has no collider tagged Player_collider";
    engine::SceneObject* object = scene.find(name);
    if (!object) return "error: no shown object named '" + name + "'";
    for (engine::Collider* c : object->getAll<engine::Collider>()) {
        // Solid colliders and those not live are passed over. The first trigger left gets the
        // report and ends the search, so an object with several volumes reports for one of them.
        if (!c->isTrigger() || !c->isLive()) continue;
        engine::PhysicsWorld::of(scene).raiseTriggerReports(*c, *collider, enter);
        return "ok";
    }
    return "error: '" + name + "' has no trigger volume";
}

}  // namespace

void addRideCommands(engine::Console& console, engine::Scene& scene) {
    // The commands keep this pointer, so the Scene must outlive them.
    engine::Scene* s = &scene;
    console.add("bike", "bike", 0, 0, [s](const engine::Console::Arguments&) -> std::string {
        kits::MotorbikeController* bike = findBike(*s);
        return bike ? position(bike->transform().position()) : "none";
    });
    console.add("where", "where NAME", 1, 1, [s](const engine::Console::Arguments& a) -> std::string {
        const engine::SceneObject* o = s->find(a[0], true);
        return o ? position(o->transform().position()) : "error: no object named '" + a[0] + "'";
    });
    console.add("teleport", "teleport X Y Z", 3, 3, [s](const engine::Console::Arguments& a) -> std::string {
        // Filled one axis at a time, but a bad argument returns before the bike is looked up, so
        // there is no partial move.
        engine::Vec3 p;
        for (int i = 0; i < 3; ++i) {
            // The range test alone would let NaN through, since NaN > 100000 is false; the
            // isfinite test catches it.
            const auto v = engine::parseNumber(a[static_cast<std::size_t>(i)]);
            // Far enough for any city; a typo must not throw the bike to where floats lose their metres.
            if (!v || !std::isfinite(*v) || std::abs(*v) > 100000) {
                return "error: teleport needs three numbers from -100000 to 100000 (metres)";
            }
            p[i] = static_cast<float>(*v);
        }
        kits::MotorbikeController* bike = findBike(*s);
        if (!bike) return "error: no bike in the scene";
        // Only the place changes: the bike is given back its own rotation.
        bike->teleport(p, bike->transform().rotation());
        return "ok";
    });
    console.add("enter", "enter NAME", 1, 1,
                [s](const engine::Console::Arguments& a) { return volumeCommand(*s, a[0], true); });
    console.add("leave", "leave NAME", 1, 1,
                [s](const engine::Console::Arguments& a) { return volumeCommand(*s, a[0], false); });
    console.add("traffic", "traffic", 0, 0, [](const engine::Console::Arguments&) -> std::string {
        traffic::TrafficLaneManager* manager = traffic::TrafficLaneManager::Instance.get();
        return manager ? std::to_string(manager->TotalAIVehicles) : "error: no traffic in the scene";
    });
}

}  // namespace ride
