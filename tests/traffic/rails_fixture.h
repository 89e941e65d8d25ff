/*
 * Builds a small traffic world in code and drives it frame by frame. The RailsWorld constructor
 * sets up the ground, the manager and one active map without roads; a test then adds roads, lanes
 * and joints, in that order, spawns vehicles and calls Frames. Vehicle ids returned by SpawnAt are
 * the key to a vehicle's record, body and lane entry. The counts kept beside the lists are checked
 * after each frame, while the probe lets a test run single steps of the manager and compare its
 * dense occupancy data with the lanes.
 */
#pragma once
// A scene for the lane work: a flat road on the "Road" layer, a traffic manager with one map built by
// hand (roads, lanes, joints), a small vehicle template, and helpers to place vehicles and step frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/null_sound_backend.h"
#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_emitter.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/vehicle_wheel.h"
#include "engine/render/particle_effect.h"
#include "traffic/ai_car_handler.h"
#include "traffic/lane_bezier_handler.h"
#include "traffic/traffic_lane_manager.h"
#include "traffic/vehicle_ref_data.h"

namespace traffic {

// The manager's private steps.
struct TrafficLaneManagerProbe {
    static BlockageType GetTrafficBlockState(TrafficLaneManager& m, TrafficLaneData& lane, float min,
                                             float max) {
        return m.GetTrafficBlockState(lane, min, max);
    }
    // Advances one road by a dt of the test's choosing, without running a whole scene frame.
    static void UpdateAIMovement(TrafficLaneManager& m, TrafficRoadData& road, float dt) {
        m.UpdateAIMovement(road, dt);
    }
    static void AlignToRoad(TrafficLaneManager& m, VehicleTrafficData& vehicle, TrafficLaneData& lane,
                            AIVehicleLaneData& entry, engine::Vec3 wanted, float dt, bool force) {
        m.AlignToRoad(vehicle, lane, entry, wanted, dt, force);
    }
    static void RenewRaycastBudget(TrafficLaneManager& m) { m.RenewRaycastBudget(); }
    // The manager's dense counts of vehicles per road (and of near ones) and its occupied-lane bits
    // against the lanes' own lists; empty when they agree, else the first disagreement.
    static std::string CountsDisagreeWithLanes(const TrafficLaneManager& m) {
        // A map must be active, as the pointer is followed unchecked.
        const auto& roads = m.ActiveMapTrafficData->RoadData;
        const auto& o = m.Occupancy;
        // Sizes come first because the loop below indexes all three arrays by road.
        if (o.road.size() != roads.size() || o.nearRoad.size() != roads.size() ||
            o.laneMask.size() != roads.size())
            return "road count";
        for (std::size_t r = 0; r < roads.size(); ++r) {
            int onRoad = 0, near = 0;
            for (std::size_t l = 0; l < roads[r].Lanes.size(); ++l) {
                const auto& entries = roads[r].Lanes[l].ActiveAIVehicles;
                // Bit l is set exactly when lane l has vehicles: a mask of 5 (binary 101) means
                // lanes 0 and 2 are occupied and lane 1 is empty. Lanes from kMaskedLanes on have
                // no bit and skip this test, but their vehicles still count in the sums below.
                if (l < TrafficLaneManager::LaneOccupancy::kMaskedLanes &&
                    ((o.laneMask[r] >> l) & 1u) != (entries.empty() ? 0u : 1u))
                    return "road " + std::to_string(r) + " lane " + std::to_string(l) + " mask bit";
                onRoad += static_cast<int>(entries.size());
                // Modes up to 2 count as near; 3 and above do not.
                for (const auto& e : entries) near += e.CalculationMode <= 2 ? 1 : 0;
            }
            if (o.road[r] != onRoad || o.nearRoad[r] != near) return "road " + std::to_string(r);
        }
        return {};
    }
};

namespace testing {

// A lane curve from start to end through the given control points, its six headings filled from the
// curve's own direction as the scene does.
inline LaneBezierHandler& MakeCurve(engine::Scene& scene, engine::Vec3 start, engine::Vec3 end,
                                    const std::vector<engine::Vec3>& controls = {}) {
    // The start flag, the end and the control points are all set before the batch closes. The
    // headings come after it, since GetVelocity needs the finished curve.
    scene.beginCreationBatch();
    engine::SceneObject& startObject = scene.createObject("LaneStart");
    startObject.transform().setPosition(start);
    // The end and the control points are children of the start, so moving the start later carries
    // the whole curve along. They are placed with setPosition rather than setLocalPosition, which
    // keeps the arguments in the same space as start.
    engine::SceneObject& endObject = scene.createObject("LaneEnd", &startObject.transform());
    endObject.transform().setPosition(end);
    auto& curve = startObject.add<LaneBezierHandler>();
    curve.IsStartPoint = true;
    curve.EndPoint = &endObject.transform();
    for (const engine::Vec3& control : controls) {
        engine::SceneObject& point = scene.createObject("Control", &startObject.transform());
        point.transform().setPosition(control);
        curve.BezierPoints.push_back(&point.transform());
    }
    scene.endCreationBatch();
    // Heading i is the direction at progress 0.2 * i, so six entries cover 0, 0.2, 0.4, 0.6, 0.8
    // and 1. The step fits only that size: an eleventh entry would ask for progress 2.
    for (std::size_t i = 0; i < curve.CachedDir.size(); ++i) {
        curve.CachedDir[i] = engine::lookRotation(curve.GetVelocity(0.2f * static_cast<float>(i)));
    }
    return curve;
}

// Public throughout, so a test can build several of them side by side.
class RailsWorld {
  public:
    static constexpr double kFrame = 0.02;  // one physics step per frame
    static constexpr float kCarMass = 1200;

    RailsWorld() {
        // A fixed seed makes the random spawns repeat from run to run. The generator is shared, so
        // building a second world restarts the sequence for the first one too.
        engine::Random::seed(1234);
        sound = &engine::SoundMixer::useNullBackend();
        horn = engine::SoundClip::fromSamples("Horn", std::vector<std::int16_t>(4000, 1000), 1, 8000);

        // A triangle mesh: rays against a box this large miss far from its centre.
        engine::SceneObject& ground = scene.createObject("Ground");
        ground.setLayer(engine::Layers::kRoad);
        // Half the side: the ground spans -2000 to 2000 in x and z at height 0, and lanes must
        // stay inside it to have road below them.
        const float h = 2000;
        ground.add<engine::MeshCollider>(
            std::vector<engine::Vec3>{{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}},
            std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});

        scene.beginCreationBatch();
        manager = &scene.createObject("Traffic").add<TrafficLaneManager>();
        manager->HitParticle = engine::ObjectTemplate(
            "Spark", [](engine::SceneObject& root) { root.add<engine::ParticleEffect>(); });
        // setLayer takes the layer's index, but this is a bit mask, hence the shift.
        manager->RoadLayer = 1u << engine::Layers::kRoad;
        manager->TrafficData.resize(1);
        manager->CarTemplates.push_back({CarTemplate(), 0});
        scene.endCreationBatch();
        manager->CachedGraphicsTier = 1;
        // Needs the slot made by TrafficData.resize above. The map has no roads yet; AddRoad and
        // AddLane fill it afterwards.
        manager->SetActiveMap(0);
    }

    engine::ObjectTemplate CarTemplate() {
        // The builder captures its own share of the clip instead of this, so a template can
        // outlive the world that made it.
        std::shared_ptr<engine::SoundClip> clip = horn;
        return engine::ObjectTemplate("Car", [clip](engine::SceneObject& root) {
            engine::Scene& s = root.scene();
            engine::SceneObject& shell = s.createObject("Shell", &root.transform());
            // Half of the box's 1.5 height, which puts its underside level with the root.
            shell.transform().setLocalPosition({0, 0.75f, 0});
            shell.add<engine::BoxCollider>(engine::Vec3(1.8f, 1.5f, 4));
            engine::SceneObject& off = s.createObject("HazardsOff", &root.transform());
            off.transform().setLocalPosition({0, 1, -2});
            engine::SceneObject& on = s.createObject("HazardsOn", &root.transform());
            auto& handler = root.add<AICarHandler>();
            auto& parts = root.add<VehicleRefData>();
            for (int i = 0; i < 4; ++i) {
                // Wheels 0 and 1 are the front pair at z 1.4, wheels 2 and 3 the rear pair at z
                // -1.4; even ones sit at x -0.8, odd ones at 0.8. The i < 2 choice below must
                // match this split.
                const engine::Vec3 corner(i % 2 ? 0.8f : -0.8f, 0.4f, i < 2 ? 1.4f : -1.4f);
                engine::SceneObject& wheel = s.createObject("Wheel", &root.transform());
                wheel.transform().setLocalPosition(corner);
                parts.Wheels.push_back(&wheel.transform());
                engine::SceneObject& suspension = s.createObject("Suspension", &root.transform());
                // The wheel collider hangs on its own object 0.3 above the wheel's transform, at
                // height 0.7, so the two can move separately.
                suspension.transform().setLocalPosition(corner + engine::Vec3(0, 0.3f, 0));
                auto& collider = suspension.add<engine::VehicleWheel>();
                (i < 2 ? handler.Config.FrontWheels : handler.Config.RearWheels).push_back(&collider);
            }
            root.add<engine::PhysicsBody>().setMass(kCarMass);
            root.add<engine::SoundEmitter>(clip);
            parts.HazardLightsOff = &off.transform();
            parts.HazardLightsOn = &on.transform();
        });
    }

    MapTrafficData& Map() { return manager->TrafficData[0]; }

    // Roads and lanes: build the whole network before taking references into it.
    int AddRoad(int intersectionId = -1) {
        // Growing the vector may move the existing roads in memory, which leaves earlier
        // references from Road, Lane or Entry dangling.
        Map().RoadData.emplace_back();
        Map().RoadData.back().IntersectionID = intersectionId;
        Map().RoadCount = static_cast<int>(Map().RoadData.size());
        return Map().RoadCount - 1;
    }
    int AddLane(int road, engine::Vec3 start, engine::Vec3 end,
                const std::vector<engine::Vec3>& controls = {}) {
        TrafficRoadData& r = Map().RoadData[static_cast<std::size_t>(road)];
        TrafficLaneData lane;
        lane.Bezier = &MakeCurve(scene, start, end, controls);
        // Must name the road that holds the lane; the network check reports a mismatch.
        lane.RoadID = road;
        r.Lanes.push_back(std::move(lane));
        r.LaneCount = static_cast<int>(r.Lanes.size());
        return r.LaneCount - 1;
    }
    // Joins one way only: a loop needs a second call with the ends swapped. The target is not
    // checked here, so it may be added later.
    void Join(int road, int lane, int toRoad, int toLane) {
        TrafficLaneData& from = Lane(road, lane);
        from.JointLanes.push_back({toRoad, toLane});
        from.JointLaneCount = static_cast<int>(from.JointLanes.size());
    }
    TrafficRoadData& Road(int road) { return Map().RoadData[static_cast<std::size_t>(road)]; }
    TrafficLaneData& Lane(int road, int lane) { return Road(road).Lanes[static_cast<std::size_t>(lane)]; }

    // Spawns one vehicle on that lane (retrying the random progress) and moves it to `progress`.
    int SpawnAt(int road, int lane, float progress) {
        const int before = manager->TotalAIVehicles;
        // A spawn can fail when its random progress finds no room, which shows as an unchanged
        // total. The limit of 500 keeps a full lane from looping forever.
        for (int attempt = 0; attempt < 500 && manager->TotalAIVehicles == before; ++attempt) {
            manager->SpawnRandomTrafficVehicle(road, lane);
        }
        EXPECT_EQ(manager->TotalAIVehicles, before + 1)
            << "no room to spawn on road " << road << " lane " << lane;
        // The EXPECT above records the failure without leaving the function, so a caller can still
        // receive -1 and must not use it as an index.
        if (manager->TotalAIVehicles == before) return -1;
        // Relies on spawning adding the new entry at the end of this lane's list.
        AIVehicleLaneData& entry = Lane(road, lane).ActiveAIVehicles.back();
        // Changes the lane entry only; the vehicle's transform is not touched here.
        entry.VehicleProgress = progress;
        return entry.VehicleID;
    }

    VehicleTrafficData& Vehicle(int id) { return *manager->CarObjects[static_cast<std::size_t>(id)]; }
    engine::PhysicsBody& Body(int id) { return *Vehicle(id).VehicleRigidbody; }
    // The lane entry of a vehicle, wherever it is now.
    AIVehicleLaneData* Entry(int id) {
        for (TrafficRoadData& road : Map().RoadData) {
            for (TrafficLaneData& lane : road.Lanes) {
                for (AIVehicleLaneData& entry : lane.ActiveAIVehicles) {
                    if (entry.VehicleID == id) return &entry;
                }
            }
        }
        return nullptr;
    }

    engine::Transform& AddAnchor(engine::Vec3 position) {
        engine::SceneObject& anchor = scene.createObject("Anchor");
        anchor.transform().setPosition(position);
        // The manager watches this transform, and the caller gets it back to move it during the
        // test.
        manager->AddMonitoredTransform(&anchor.transform());
        return anchor.transform();
    }

    // Every lane's count matches its list, and together they are the manager's total.
    void ExpectCountsAgree() {
        int sum = 0;
        for (TrafficRoadData& road : Map().RoadData) {
            for (TrafficLaneData& lane : road.Lanes) {
                EXPECT_EQ(lane.TotalActiveAIVehicles, static_cast<int>(lane.ActiveAIVehicles.size()));
                sum += lane.TotalActiveAIVehicles;
            }
        }
        EXPECT_EQ(sum, manager->TotalAIVehicles);
    }

    // Checking after each frame ties a mismatch to the frame where it first appears. With kFrame
    // at 0.02, 100 frames are two seconds.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            scene.runFrame(kFrame);
            ExpectCountsAgree();
        }
    }

    // Horn plays since the last call.
    int HornPlays(const char* clip = "Horn") {
        int plays = 0;
        // Takes the whole list and then filters it, so asking for one clip also uses up the plays
        // of the others.
        for (const engine::PlayedSound& played : sound->takePlayed()) plays += played.clip == clip ? 1 : 0;
        return plays;
    }

    // Declared first and so destroyed last. It owns the component that manager points to, which
    // must not be used once the scene is gone.
    engine::Scene scene;
    engine::NullSoundBackend* sound = nullptr;
    std::shared_ptr<engine::SoundClip> horn;
    TrafficLaneManager* manager = nullptr;
};

// GoogleTest builds a new fixture for each test, so roads and vehicles do not carry over.
class RailsFixture : public ::testing::Test, public RailsWorld {};

}  // namespace testing
}  // namespace traffic
