/*
 * Console commands for looking at and prodding a running game. Some answer with the mission's
 * phase, the volume or the music; enter-target and hit-target stage a physics event for the
 * mission's vehicle. Those that need the controller fetch it from canvas_handler::instance at each
 * call and answer with an error text if there is none. The two staged events pick the vehicle with
 * missionTarget and its collider with colliderOf, then pass the pair to the physics world, without
 * moving either object themselves.
 */
#include "scene/game_commands.h"

#include <string>

#include "engine/app/console.h"
#include "engine/app/number_format.h"
#include "engine/audio/sound_emitter.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/canvas_handler.h"
#include "kits/waypoint_car_ai.h"

namespace scene {

using engine::Collider;
using engine::Console;
using engine::SceneObject;
using game::canvas_handler;

namespace {

// What the `mission` command answers for the controller's state.
std::string missionPhase(const canvas_handler& c) {
    // An unset reference counts as not shown, so the panels may be missing.
    auto shown = [](const engine::Ref<SceneObject>& o) { return o && o->activeInTree(); };
    const std::string number = std::to_string(c.CurrentMissionNo) + " ";
    // The first match wins, so the order ranks the phases: a mission that goes on is "running"
    // even if one of the panels below is showing.
    if (c.MissionContinue) return number + "running";
    if (shown(c.MC_Panel) || shown(c.Mf_Panel)) return number + "over";
    if (shown(c.MissionAssignPanel)) return number + "offered";
    // No panel is up, but the mission's object is still there and not yet marked for destruction.
    if (c.CurrentMission && !c.CurrentMission->isDestroyPending()) return number + "ending";
    // This phase reports the offered number, not the current one: with mission 3 current and 4
    // offered the answer is "4 pending".
    if (c.MAssignOnce) return std::to_string(c.offeredMissionNo) + " pending";
    return "none";
}

// The mission's target vehicle: AICar, or the car of a mission that does not take it as AICar.
SceneObject* missionTarget(const canvas_handler& c) {
    if (SceneObject* target = c.AICar.get()) return target;
    SceneObject* mission = c.CurrentMission.get();
    if (!mission) return nullptr;
    // Without an AICar the first waypoint driver found in the mission's objects stands for the
    // target; a mission with no such driver has none.
    auto* driver = mission->getInSubtree<kits::WaypointCarAI>();
    return driver ? &driver->object() : nullptr;
}

// The first collider at or below an object: a trigger volume, or a solid one.
Collider* colliderOf(SceneObject& object, bool trigger) {
    for (Collider* c : object.getAllInSubtree<Collider>()) {
        // Trigger and solid colliders can sit in one subtree, so the wrong kind is passed over
        // rather than ending the search.
        if (c->isTrigger() == trigger) return c;
    }
    return nullptr;
}

}  // namespace

void addGameCommands(Console& console) {
    console.add("mission", "mission", 0, 0, [](const Console::Arguments&) -> std::string {
        canvas_handler* c = canvas_handler::instance.get();
        return c ? missionPhase(*c) : "error: the scene has no game controller";
    });

    // The return type is spelled out because the handler returns both literals and built strings,
    // from which a lambda cannot deduce a single type.
    console.add("enter-target", "enter-target NAME", 1, 1, [](const Console::Arguments& a) -> std::string {
        canvas_handler* c = canvas_handler::instance.get();
        if (!c) return "error: the scene has no game controller";
        SceneObject* target = missionTarget(*c);
        if (!target) return "error: no mission target vehicle";
        SceneObject* volumeObject = c->scene().find(a[0]);
        if (!volumeObject) return "error: no shown object named '" + a[0] + "'";
        Collider* volume = colliderOf(*volumeObject, true);
        Collider* body = colliderOf(*target, false);
        if (!volume) return "error: '" + a[0] + "' has no trigger volume";
        if (!body) return "error: the mission target has no collider";
        // The reports are raised directly for the volume and the vehicle's solid collider, so the
        // vehicle need not be anywhere near the volume.
        engine::PhysicsWorld::of(c->scene()).raiseTriggerReports(*volume, *body, true);
        return "ok";
    });

    console.add("hit-target", "hit-target", 0, 0, [](const Console::Arguments&) -> std::string {
        canvas_handler* c = canvas_handler::instance.get();
        if (!c) return "error: the scene has no game controller";
        SceneObject* target = missionTarget(*c);
        SceneObject* bike = c->Player.get();
        if (!target) return "error: no mission car";
        if (!bike) return "error: no bike";
        Collider* car = colliderOf(*target, false);
        Collider* rider = colliderOf(*bike, false);
        if (!car || !rider) return "error: the bike or the mission car has no collider";
        // The bike rides into the car at a brisk 5 m/s.
        const engine::Vec3 closing =
            car->object().transform().position() - rider->object().transform().position();
        const float length = glm::length(closing);
        // Scales the line from the bike to the car to length 5: an offset of (6, 0, 8) is 10 long,
        // so the factor 0.5 gives (3, 0, 4). When both stand on the same spot there is no
        // direction and dividing by the length would fail, so a fixed one along z is used.
        const engine::Vec3 velocity = length > 0 ? closing * (5.0f / length) : engine::Vec3(0, 0, 5);
        engine::PhysicsWorld::of(c->scene()).raiseContactReports(*car, *rider, velocity);
        return "ok";
    });

    // The master volume belongs to the mixer, so this works without a game controller.
    console.add("volume", "volume", 0, 0, [](const Console::Arguments&) {
        return engine::formatShortest(engine::SoundMixer::masterVolume());
    });

    console.add("music", "music", 0, 0, [](const Console::Arguments&) -> std::string {
        canvas_handler* c = canvas_handler::instance.get();
        if (!c) return "error: the scene has no game controller";
        engine::SoundEmitter* music = c->MusicSource.get();
        // A missing emitter, an emitter without a clip and a silent one all answer "none"; the
        // clip is tested here because the next line reads its name.
        if (!music || !music->clip() || !music->isPlaying()) return "none";
        return music->clip()->name() + " " + engine::formatShortest(music->volume());
    });
}

}  // namespace scene
