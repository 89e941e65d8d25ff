// The fifteen missions in the game's own city: every marker, trigger and route on a real road and clear
// of the river, and mission cars that a well-ridden first bike can beat.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "city/city_layout.h"
#include "city/river.h"
#include "engine/app/runtime.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/activate_trigger.h"
#include "game/canvas_handler.h"
#include "kits/car_controller.h"
#include "kits/minimap_icon.h"
#include "kits/waypoint_car_ai.h"
#include "kits/waypoint_circuit.h"
#include "kits/waypoint_progress_tracker.h"
#include "missions/mission_layout.h"
#include "ride/bike_templates.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/game_runtime.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::canvas_handler;

class GameMissions : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        data = new engine::testing::TempFolder;
        engine::Runtime::Options options;
        options.dataDir = data->path();
        options.seed = 7;
        runtime = engine::testing::loadGame(options).release();
        runtime->scene().runFrame(1.0 / 60);
    }
    static void TearDownTestSuite() {
        delete runtime;
        delete data;
        engine::Log::setEcho(true);
    }

    static engine::Scene& scene() { return runtime->scene(); }
    static canvas_handler& ch() { return *canvas_handler::instance; }
    static void seconds(double s) {
        for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) scene().runFrame(1.0 / 60);
    }
    // The road surface below a point within `reach` metres, as a height; NaN when there is none.
    static float roadBelow(const Vec3& p, float reach) {
        engine::RayHit hit;
        const auto& world = engine::PhysicsWorld::of(scene());
        if (!world.rayCast(p + Vec3(0, 1, 0), -engine::kUp, 1 + reach, 1u << engine::Layers::kRoad, hit))
            return NAN;
        return hit.point.y;
    }

    static engine::testing::TempFolder* data;
    static engine::Runtime* runtime;
};

engine::testing::TempFolder* GameMissions::data = nullptr;
engine::Runtime* GameMissions::runtime = nullptr;

TEST_F(GameMissions, ThePlanFitsTheCityAndEveryVolumeStandsOnARoadAboveTheWater) {
    ASSERT_EQ(ch().Missions.size(), 15u);
    ASSERT_EQ(ch().MissionsDescription.size(), 15u);
    ASSERT_EQ(ch().waypointCircuit.size(), 3u);
    ASSERT_TRUE(ch().pathManager);

    std::vector<SceneObject*> volumes;
    for (int n = 0; n < 15; ++n) {
        SceneObject* marker = scene().find("MissionMarker_" + std::to_string(n), true);
        ASSERT_NE(marker, nullptr) << n;
        volumes.push_back(marker);
    }
    std::vector<engine::Ref<SceneObject>> copies;
    for (const auto& mission : ch().Missions) {
        copies.push_back(scene().copy(mission));
        for (auto* trigger : copies.back()->getAllInSubtree<game::ActivateTrigger>(true)) {
            volumes.push_back(&trigger->object());
        }
    }
    for (SceneObject* v : volumes) {
        SCOPED_TRACE(v->name() + " of " + v->transform().root()->object().name());
        const Vec3 at = v->transform().position();
        const float road = roadBelow(at, 0.5f);
        EXPECT_FALSE(std::isnan(road)) << "no road under " << at.x << " " << at.z;
        EXPECT_GT(at.y, city::RiverLevels::kVolumeTop);
    }
    // The cars stand on their route's lane, on a road.
    for (const auto& copy : copies) {
        if (auto* car = copy->getInSubtree<kits::CarController>(true)) {
            EXPECT_FALSE(std::isnan(roadBelow(car->object().transform().position(), 0.6f))) << copy->name();
        }
    }
    for (const auto& route : ch().waypointCircuit) {
        for (const Vec3& p : route->points())
            EXPECT_FALSE(std::isnan(roadBelow(p, 0.5f))) << p.x << " " << p.z;
    }
    for (auto& copy : copies) scene().destroyNow(*copy);
}

// A marker stands clear of every other mission's volumes and of the respawn points: a mission that
// ends on another's marker would offer that one at once after Continue, and a respawn would land in
// an offer.
TEST_F(GameMissions, EveryMarkerStandsClearOfOtherMissionsVolumesAndOfTheRespawnPoints) {
    constexpr float kClear = 25;  // metres between centres, along the ground
    struct Volume {
        std::string name;
        int mission;
        Vec3 at;
    };
    std::vector<Volume> markers, others;
    for (int n = 0; n < 15; ++n) {
        SceneObject* marker = scene().find("MissionMarker_" + std::to_string(n), true);
        ASSERT_NE(marker, nullptr) << n;
        markers.push_back({marker->name(), n, marker->transform().position()});
    }
    others = markers;
    for (int n = 0; n < 15; ++n) {
        engine::Ref<SceneObject> copy = scene().copy(ch().Missions[static_cast<std::size_t>(n)]);
        for (auto* trigger : copy->getAllInSubtree<game::ActivateTrigger>(true)) {
            others.push_back({trigger->object().name(), n, trigger->object().transform().position()});
        }
        scene().destroyNow(*copy);
    }
    for (std::size_t k = 0; k < ch().Respawn_Objects.size(); ++k) {
        others.push_back(
            {ch().Respawn_Objects[k]->name(), -1, ch().Respawn_Objects[k]->transform().position()});
    }
    ASSERT_GT(ch().Respawn_Objects.size(), 0u);
    for (const Volume& marker : markers) {
        for (const Volume& other : others) {
            if (other.mission == marker.mission) continue;
            const float apart = std::hypot(marker.at.x - other.at.x, marker.at.z - other.at.z);
            EXPECT_GE(apart, kClear) << marker.name << " and " << other.name << " of mission "
                                     << other.mission;
        }
    }
}

// Missions 11 and 12 send the player to a car "in minimap": it stands on the road just past the end
// point, shown by a car's icon, and never drives off nor stands in the way of the end point.
TEST_F(GameMissions, TheCarsToRideToStandByTheirEndPointOnTheMinimap) {
    for (int n : {11, 12}) {
        SCOPED_TRACE("mission " + std::to_string(n));
        engine::Ref<SceneObject> copy = scene().copy(ch().Missions[static_cast<std::size_t>(n)]);
        SceneObject* car = nullptr;
        SceneObject* end = nullptr;
        for (auto* icon : copy->getAllInSubtree<kits::MinimapIcon>(true)) {
            if (icon->object().name() == "ParkedCar") car = &icon->object();
        }
        for (auto* trigger : copy->getAllInSubtree<game::ActivateTrigger>(true)) {
            if (trigger->EndPoint) end = &trigger->object();
        }
        ASSERT_NE(car, nullptr);
        ASSERT_NE(end, nullptr);
        auto* icon = car->get<kits::MinimapIcon>();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->kind, kits::MinimapIcon::Kind::Target);
        EXPECT_EQ(car->getInSubtree<kits::WaypointCarAI>(true), nullptr) << "it stands still";
        const Vec3 at = car->transform().position();
        EXPECT_FALSE(std::isnan(roadBelow(at, 0.6f)));
        const Vec3 endAt = end->transform().position();
        const float apart = std::hypot(at.x - endAt.x, at.z - endAt.z);
        EXPECT_GT(apart, 3 + 2.15f + 2) << "clear of the end volume (3 m either side along the road)";
        EXPECT_LT(apart, 15) << "seen from the end point";
        scene().destroyNow(*copy);
    }
}

// A mission car, set going as its start point does, driving for `seconds`: its average speed (km/h).
struct CarRun {
    int mission;
    int startSpeedKmh;  // what the start point (or the mission itself) gives it
    int fastestKmh;     // what it may reach: the start speed, or 80 once it leaves a "BrakeZone"
};

void PrintTo(const CarRun& run, std::ostream* out) {
    *out << "mission " << run.mission << " at " << run.startSpeedKmh << " km/h";
}

class MissionCars : public GameMissions, public ::testing::WithParamInterface<CarRun> {};

TEST_P(MissionCars, DriveSlowerOverTheirRouteThanTheFirstBikeRides) {
    const CarRun run = GetParam();
    ch().ActiveMissionAssignPanel(run.mission);
    seconds(7.1);
    ch().Go();
    seconds(0.1);
    ASSERT_TRUE(ch().MissionContinue);
    engine::SceneObject* carObject = &ch().CurrentMission->transform().child(0)->object();
    auto* car = carObject->get<kits::CarController>();
    ASSERT_NE(car, nullptr);
    car->setTopSpeed(static_cast<float>(run.startSpeedKmh));
    // Route distance covered in 40 s, along the circuit's own measure.
    auto* tracker = carObject->get<kits::WaypointProgressTracker>();
    ASSERT_NE(tracker, nullptr);
    const float start = tracker->progress();
    constexpr double kDrive = 40;
    float fastest = 0;
    for (int i = 0; i < static_cast<int>(kDrive * 60); ++i) {
        scene().runFrame(1.0 / 60);
        fastest = std::max(fastest, car->speedKmh());
        if (!ch().MissionContinue) break;  // a distance watch or an end point ended it
    }
    const float averageKmh = (tracker->progress() - start) / static_cast<float>(kDrive) * 3.6f;
    const float bikeKmh = ride::bikeModel(0).tuning.topSpeedKmh;
    EXPECT_GT(averageKmh, 15) << "the car drives its route";
    EXPECT_LT(averageKmh, 0.75f * bikeKmh) << "fastest " << fastest;
    EXPECT_LE(fastest, run.fastestKmh * 1.05f);
    ch().MissionFail();
    seconds(4);
    ch().Continue();
    seconds(0.2);
}

INSTANTIATE_TEST_SUITE_P(Routes, MissionCars,
                         ::testing::Values(CarRun{3, 200, 80}, CarRun{5, 200, 200}, CarRun{8, 300, 300}),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.mission); });

}  // namespace
