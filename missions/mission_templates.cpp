/*
 * Turns the mission plan into scene objects in two stages. buildMissions first checks the plan
 * against the city, then creates what the missions share: three car routes, the helicopter path
 * and the offer markers. Each mission itself becomes a named function that captures its positions
 * already worked out and fills whatever root object it is later given. Positions pass from road
 * spots through place() and onRoadSurface(), which casts a ray at the road colliders, so the roads
 * must be in the physics world before buildMissions runs. The order in which a mission's children
 * are created is part of the design, since the target or pick-up is expected as child 0 and a
 * hidden destination as child 1.
 */
#include "missions/mission_templates.h"

#include <memory>

#include "city/city_layout.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "game/activate_trigger.h"
#include "game/offered_mission.h"
#include "kits/minimap_icon.h"
#include "kits/spline_path.h"
#include "kits/waypoint_circuit.h"
#include "missions/column_fade.h"
#include "missions/mission_layout.h"
#include "missions/mission_vehicles.h"

namespace missions {

using namespace city;

using namespace engine;

namespace {

constexpr Vec3 kVolumeSize{15, 6, 6};     // across the road, height, along it (metres): every lane
constexpr Vec3 kBrakeZoneSize{8, 4, 12};  // across the road, height, along it (metres): round a car
constexpr float kColumnRadius = 3.2f;     // metres: the glowing column that shows a volume
constexpr float kColumnHeight = 7;        // metres
constexpr float kHelicopterSpeed = 11;    // metres a second: a bike keeps up through the corners
constexpr float kLiftAboveRoad = 0.02f;   // metres: waypoints and columns just over the surface

// Corner speeds of the mission cars (km/h for a right-angle corner), below what bike 0 takes a corner
// at, so a well-ridden bike gains on every turn.
constexpr float kFollowedCarCorner = 30;
constexpr float kRammedCarCorner = 26;
constexpr float kRaceCarCorner = 28;
constexpr float kHunterCarCorner = 30;

// The values index the material array in volume(), so a new kind needs a larger array there as
// well as a case in lookOf().
enum class VolumeKind { Marker, Checkpoint, Pickup, Start, End };

struct Look {
    // Its alpha is the column's full opacity, which ColumnFade reads at scene start and scales
    // down from.
    Color color;
    kits::MinimapIcon::Kind icon;
};

Look lookOf(VolumeKind kind) {
    using Kind = kits::MinimapIcon::Kind;
    switch (kind) {
        case VolumeKind::Marker:
            return {{1.0f, 0.55f, 0.1f, 0.45f}, Kind::MissionMarker};
        case VolumeKind::Checkpoint:
            return {{1.0f, 0.85f, 0.1f, 0.4f}, Kind::Checkpoint};
        case VolumeKind::Pickup:
            return {{0.2f, 0.8f, 1.0f, 0.4f}, Kind::Checkpoint};
        case VolumeKind::Start:
            return {{0.35f, 0.5f, 1.0f, 0.3f}, Kind::Checkpoint};
        case VolumeKind::End:
            // End leaves the switch for the return below it, so the function returns a value on
            // every path.
            break;
    }
    return {{0.2f, 1.0f, 0.35f, 0.4f}, Kind::Destination};
}

// A road spot resolved to the world: a point just above the road surface and the unit direction of
// travel there.
struct Placed {
    Vec3 position;
    Vec3 heading;
};

Placed place(Scene& scene, const CityLayout& layout, const RoadSpot& spot) {
    return {onRoadSurface(scene, spotPosition(layout, spot)), spotHeading(layout, spot)};
}

// A trigger volume across the road with its column and its minimap icon.
SceneObject& volume(SceneObject& parent, const std::string& name, const Placed& at, VolumeKind kind) {
    // One mesh serves every column, since they share the same radius and height.
    static const auto column = cylinderMesh(kColumnRadius, kColumnHeight, 20);
    // One material per kind, made on first use and kept for the life of the program. Sharing it is
    // harmless to the fading, because ColumnFade switches each column to its own material at scene
    // start.
    static std::shared_ptr<Material> materials[5];
    auto& material = materials[static_cast<int>(kind)];
    if (!material) material = std::make_shared<Material>("MissionVolume", lookOf(kind).color);

    SceneObject& object = parent.scene().createObject(name, &parent.transform());
    object.transform().setPosition(at.position);
    // Position comes first, because the look-at point is measured from it. Facing along the road
    // puts the box's x axis across the lanes, which is the order kVolumeSize is written in.
    object.transform().lookAt(at.position + at.heading);
    // Raised by half its height, so the box stands on the road and reaches 6 m up instead of being
    // half buried. It extends 7.5 m to each side of the spot, well beyond the 3.2 m column, so
    // riding past beside the glow still counts.
    auto& box = object.add<BoxCollider>(kVolumeSize, Vec3(0, kVolumeSize.y / 2, 0));
    box.setTrigger(true);
    object.add<kits::MinimapIcon>(lookOf(kind).icon);
    SceneObject& glow = parent.scene().createObject(name + "Column", &object.transform());
    // The mesh is centred on its object, so 7 / 2 = 3.5 m up puts the column's foot on the road.
    glow.transform().setLocalPosition({0, kColumnHeight / 2, 0});
    glow.add<MeshVisual>(column, material);
    // Radius and height must match the mesh, as the fade measures the distance to that solid.
    // fadeMetres keeps its default of 4: a marker's alpha of 0.45 is down to 0.225 with the camera
    // 2 m from the surface.
    auto& fade = glow.add<ColumnFade>();
    fade.radius = kColumnRadius;
    fade.height = kColumnHeight;
    return object;
}

// Sets only the mission number; the caller then raises the one flag that says what the volume does
// (PickPoint, StartPoint, EndPoint or MissionAssign).
game::ActivateTrigger& trigger(SceneObject& object, int mission) {
    auto& t = object.add<game::ActivateTrigger>();
    t.MissionNo = mission;
    return t;
}

// What a mission copy holds, worked out once when the scene is built.
struct MissionRecipe {
    int number = 0;
    MissionPlan plan;
    std::vector<Placed> pickPoints;
    std::optional<Placed> startPoint, endPoint, parkedCar;
    // Meaningful only for missions with a car target; the others hold the place of a default
    // RoadSpot, which buildMission does not use.
    Placed target{};
    Vec3 helicopterStart{0};
};

float cornerFor(int mission) {
    switch (mission) {
        case 3:
            return kFollowedCarCorner;
        case 5:
            return kRammedCarCorner;
        case 8:
            return kRaceCarCorner;
        default:
            // Reached by mission 9, the one remaining mission with a car target.
            return kHunterCarCorner;
    }
}

Color paintFor(int mission) {
    switch (mission) {
        case 3:
            return {0.08f, 0.08f, 0.1f, 1};  // the boss's black saloon
        case 5:
            return {0.85f, 0.15f, 0.12f, 1};
        case 8:
            return {0.95f, 0.8f, 0.1f, 1};
        case 11:
            return {0.75f, 0.78f, 0.82f, 1};  // the stolen silver coupe
        case 12:
            return {0.2f, 0.55f, 0.3f, 1};  // the friend's green estate
        default:
            // Mission 9's hunter: the other missions that build a car, moving or parked, have
            // their own case.
            return {0.55f, 0.1f, 0.75f, 1};
    }
}

// Fills an empty root with one mission's objects. Keep the order of the blocks: missions 2 and 6
// have no target, brake zone or start point, so their single pick-up becomes child 0 and the
// destination holder child 1.
void buildMission(SceneObject& root, const MissionRecipe& r) {
    const int n = r.number;
    // Child 0: the target vehicle.
    switch (r.plan.target) {
        case MissionTarget::RouteCar:
        case MissionTarget::ChasingCar:
            buildMissionCar(root, "MissionCar", r.target.position, r.target.heading,
                            {paintFor(n), cornerFor(n)});
            break;
        case MissionTarget::Helicopter:
            buildMissionHelicopter(root, r.helicopterStart, kHelicopterSpeed);
            break;
        case MissionTarget::None:
            break;
    }
    // Checkpoints or the pick-up (child 0 of missions 2 and 6).
    for (std::size_t k = 0; k < r.pickPoints.size(); ++k) {
        // A hidden destination marks a pick-up mission, so the same list of points gives
        // checkpoints in missions 1 and 4 and a pick-up in 2 and 6.
        const VolumeKind kind = r.plan.destinationHidden ? VolumeKind::Pickup : VolumeKind::Checkpoint;
        SceneObject& point = volume(root, "PickPoint_" + std::to_string(k + 1), r.pickPoints[k], kind);
        trigger(point, n).PickPoint = true;
    }
    if (r.plan.carInBrakeZone) {
        // Round the standing car; a plain volume, seen by the car's hooks and by nothing else.
        SceneObject& zone = root.scene().createObject("BrakeZone", &root.transform());
        zone.setTag("BrakeZone");
        // Centred on the car's own standing place and turned with it, so the car starts inside
        // with 6 m of the zone ahead of its centre to drive out of.
        zone.transform().setPosition(r.target.position);
        zone.transform().lookAt(r.target.position + r.target.heading);
        zone.add<BoxCollider>(kBrakeZoneSize, Vec3(0, kBrakeZoneSize.y / 2, 0)).setTrigger(true);
    }
    if (r.startPoint) {
        SceneObject& start = volume(root, "StartPoint", *r.startPoint, VolumeKind::Start);
        trigger(start, n).StartPoint = true;
    }
    if (r.endPoint) {
        // Missions 2 and 6: the destination is child 1, hidden until the pick-up.
        SceneObject* holder = &root;
        if (r.plan.destinationHidden) {
            // The holder needs no position of its own, because volume() places the end point in
            // world coordinates.
            holder = &root.scene().createObject("Destination", &root.transform());
        }
        SceneObject& end = volume(*holder, "EndPoint", *r.endPoint, VolumeKind::End);
        trigger(end, n).EndPoint = true;
        // Switched off last, once the end point, its column and its trigger all hang below it, so
        // the whole destination is hidden and shown through this one object.
        if (r.plan.destinationHidden) holder->setActive(false);
    }
    // Comes after the children that are found by position, so it cannot shift their indices.
    if (r.parkedCar)
        buildParkedCar(root, "ParkedCar", r.parkedCar->position, r.parkedCar->heading, paintFor(n));
}

// Builds one closed route. The circuit takes its points from its children in child order, so the
// waypoints must be created in driving order. Each junction of the loop gives two, an exit and the
// next entry: route 1 with 4 junctions has 8 waypoints. The index must be below the number of
// routes in the plan; it is not checked.
Ref<kits::WaypointCircuit> buildRoute(Scene& scene, const CityLayout& layout, int index) {
    SceneObject& route = scene.createObject("WaypointCircuit_" + std::to_string(index));
    auto& circuit = route.add<kits::WaypointCircuit>();
    int k = 0;
    for (const Vec3& point :
         routeWaypoints(layout, missionLayout().routes[static_cast<std::size_t>(index)])) {
        SceneObject& waypoint = scene.createObject("Waypoint_" + std::to_string(++k), &route.transform());
        waypoint.transform().setPosition(onRoadSurface(scene, point));
    }
    return circuit;
}

// Lays a node 28 m above the road at each flight junction, in flying order, then one more for the
// landing. With seven junctions the last is PathNode_8.
Ref<kits::SplinePath> buildHelicopterPath(Scene& scene, const CityLayout& layout) {
    SceneObject& pathObject = scene.createObject("PathManager");
    auto& path = pathObject.add<kits::SplinePath>();
    const auto& flight = missionLayout().flight;
    int k = 0;
    for (const auto& [x, z] : flight) {
        const Vec3 ground = onRoadSurface(scene, layout.junction(layout.junctionIndex(x, z)));
        SceneObject& node = scene.createObject("PathNode_" + std::to_string(++k), &pathObject.transform());
        node.transform().setPosition(ground + Vec3(0, MissionLayout::kHelicopterHeight, 0));
    }
    // The last node hovers over the landing place (mission 7's end point).
    const RoadSpot landing = *missionLayout().missions[7].endPoint;
    SceneObject& last = scene.createObject("PathNode_" + std::to_string(++k), &pathObject.transform());
    // Lower than the rest, at 28 * 0.4 = 11.2 m above the road, so the path descends on its final
    // stretch.
    last.transform().setPosition(onRoadSurface(scene, spotPosition(layout, landing)) +
                                 Vec3(0, MissionLayout::kHelicopterHeight * 0.4f, 0));
    return path;
}

// Creates one marker per mission in number order under a common parent, so a marker's child index
// equals its mission number.
Ref<SceneObject> buildMarkers(Scene& scene, const CityLayout& layout) {
    SceneObject& markers = scene.createObject("MissionAssignObj");
    for (int n = 0; n < MissionLayout::kMissions; ++n) {
        const Placed at = place(scene, layout, missionLayout().missions[static_cast<std::size_t>(n)].marker);
        SceneObject& marker = volume(markers, "MissionMarker_" + std::to_string(n), at, VolumeKind::Marker);
        marker.add<game::OfferedMission>().missionNo =
            n;  // before the trigger: it sees the panel not yet pending
        trigger(marker, n).MissionAssign = true;
    }
    return markers;
}

}  // namespace

// Replaces the point's height with that of the road under it, then adds the small lift. Without a
// physics world, or where the ray meets no road, the given height stays and only the lift is
// added.
Vec3 onRoadSurface(Scene& scene, Vec3 point) {
    if (PhysicsWorld* world = scene.system<PhysicsWorld>()) {
        RayHit hit;
        // Starts 60 m above the point and runs 120 m down, so it finds a road up to 60 m above or
        // below the given height. The mask admits the road layer alone, so nothing on another
        // layer can stop the ray.
        if (world->rayCast(point + Vec3(0, 60, 0), -kUp, 120, 1u << Layers::kRoad, hit))
            point.y = hit.point.y;
    }
    return point + Vec3(0, kLiftAboveRoad, 0);
}

// Indexed by mission number, so the order must follow the plan and there must be kMissions
// entries. The times and distances quoted are plain text, not read from any setting here.
const std::vector<std::string>& missionDescriptions() {
    static const std::vector<std::string> texts{
        "A courier job across town.\nReach the drop point before the clock runs out.",
        "Seven checkpoints wind through the centre.\nTake them all in 100 seconds.",
        "A package waits on the next block.\nCollect it, then deliver it to the address.",
        "The boss is driving out. Tail his car\nand never fall more than 100 m behind.",
        "Seven checkpoints along the north side.\nTake them all before the time runs out.",
        "A reckless driver is circling a block.\nRam his car until it is wrecked.",
        "A man needs a lift home.\nPick him up and drop him at his house.",
        "A helicopter is leaving the city.\nStay within 100 m of it until it lands.",
        "A rival wants a race. Find his car,\nthen beat it to the finish line.",
        "A hitman is hunting you. Keep away from\nhis car for three minutes, or escape.",
        "Urgent delivery to the far side of town.\nThree minutes, no excuses.",
        "A stolen car was seen across town.\nRide to it within four minutes.",
        "Your friend's car broke down far away.\nGet there in three minutes.",
        "Take the documents to the south office.\nYou have three minutes.",
        "The helicopter gang hides across the city.\nReach their hideout; stay out of the water.",
    };
    return texts;
}

// All or nothing: if any part of the plan is off this city's roads, every error is logged and an
// empty set comes back before a single object has been created.
MissionSet buildMissions(Scene& scene, const CityLayout& layout) {
    MissionSet set;
    const std::vector<std::string> errors = missionPlanErrors(layout);
    for (const std::string& error : errors)
        Log::error("missions: " + error + "; the plan needs the ride's city");
    if (!errors.empty()) return set;
    // Pushed in index order, so set.routes[i] is the plan's route i.
    for (int i = 0; i < MissionLayout::kRoutes; ++i) set.routes.push_back(buildRoute(scene, layout, i));
    set.helicopterPath = buildHelicopterPath(scene, layout);
    set.markers = buildMarkers(scene, layout);
    set.descriptions = missionDescriptions();

    const auto& flight = missionLayout().flight;
    // The same sum as for the path's first node, so the helicopter stands exactly where its path
    // begins.
    const Vec3 firstNode =
        onRoadSurface(scene, layout.junction(layout.junctionIndex(flight[0].first, flight[0].second))) +
        Vec3(0, MissionLayout::kHelicopterHeight, 0);
    for (int n = 0; n < MissionLayout::kMissions; ++n) {
        MissionRecipe r;
        r.number = n;
        r.plan = missionLayout().missions[static_cast<std::size_t>(n)];
        for (const RoadSpot& spot : r.plan.pickPoints) r.pickPoints.push_back(place(scene, layout, spot));
        if (r.plan.startPoint) r.startPoint = place(scene, layout, *r.plan.startPoint);
        if (r.plan.endPoint) r.endPoint = place(scene, layout, *r.plan.endPoint);
        if (r.plan.parkedCar) r.parkedCar = place(scene, layout, *r.plan.parkedCar);
        // Done for every mission, even those without a car; their default spot gives a place that
        // goes unused.
        r.target = place(scene, layout, r.plan.targetAt);
        r.helicopterStart = firstNode;
        // Captures the recipe by value, because r ends with this pass of the loop while the
        // function is kept in the set. It holds no reference to the layout or the scene and
        // reaches the scene through the root it is given.
        set.templates.emplace_back("Mission_" + std::to_string(n),
                                   [r](SceneObject& root) { buildMission(root, r); });
    }
    return set;
}

}  // namespace missions
