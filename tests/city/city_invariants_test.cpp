// The ride's city as a player and the traffic rely on it: respawn points on land by a road and facing
// along it, water under the whole river and nowhere a road is, bridges that carry lanes and the
// navigation mesh, everything standing on the ground (and off the roads), a lane network without
// faults, and enough of everything.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>

#include "city/city_dressing.h"
#include "city/city_layout.h"
#include "city/traffic_layers.h"
#include "engine/core/scene_object.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "tests/ride/ride_world.h"
#include "traffic/lane_bezier_handler.h"
#include "traffic/network_check.h"
#include "traffic/traffic_lane_manager.h"
#include "world/unfreeze_manager.h"

namespace ride::testing {

using namespace ::city;
namespace {

using engine::Vec3;

class CityInvariants : public ::testing::Test {
  protected:
    CityInvariants() : ride(quietRide()), world(*ride.world), layout(*world.city.layout) {}

    traffic::MapTrafficData& map() { return world.city.manager->TrafficData.front(); }
    engine::PhysicsWorld& physics() { return engine::PhysicsWorld::of(ride.scene); }

    // Every lane's points, a few metres apart, with the lane's heading there.
    struct LanePoint {
        Vec3 at, heading;
    };
    std::vector<LanePoint> lanePoints() {
        std::vector<LanePoint> points;
        for (const auto& road : map().RoadData) {
            for (const auto& lane : road.Lanes) {
                constexpr int kSamples = 24;
                for (int i = 0; i < kSamples; ++i) {
                    const Vec3 a = lane.Bezier->GetPosition(static_cast<float>(i) / kSamples);
                    const Vec3 b = lane.Bezier->GetPosition(static_cast<float>(i + 1) / kSamples);
                    points.push_back({a, glm::normalize(b - a)});
                }
            }
        }
        return points;
    }
    bool overWater(const Vec3& p) const {
        return p.z > layout.riverSouthBankZ() && p.z < layout.riverNorthBankZ();
    }
    // What is right under a point, from just above it; false when nothing is within `depth`.
    bool groundUnder(const Vec3& p, float depth, engine::RayHit& hit, std::uint32_t mask) {
        return physics().rayCast(p + Vec3(0, 0.05f, 0), {0, -1, 0}, depth + 0.05f, mask, hit);
    }

    BuiltRide& ride;
    RideWorld& world;
    const CityLayout& layout;
};

TEST_F(CityInvariants, TheLaneNetworkHasNoFaults) {
    for (const std::string& fault : traffic::FindNetworkFaults(map())) ADD_FAILURE() << fault;
}

TEST_F(CityInvariants, RespawnPointsStandOnARoadByTheRiverFacingAlongALane) {
    ASSERT_EQ(world.river.respawnPoints.size(), 6u);
    const auto lanes = lanePoints();
    const auto& nav = engine::SceneNavigation::of(ride.scene).mesh();
    for (std::size_t i = 0; i < world.river.respawnPoints.size(); ++i) {
        const engine::SceneObject& point = *world.river.respawnPoints[i];
        SCOPED_TRACE(point.name());
        EXPECT_EQ(point.name(), "Respawn_" + std::to_string(i + 1));
        EXPECT_EQ(ride.scene.find(point.name()), &point) << "found by its name";
        const Vec3 at = point.transform().position();
        EXPECT_FALSE(overWater(at));
        engine::RayHit hit;
        ASSERT_TRUE(groundUnder(at, 1, hit, ~0u));
        EXPECT_EQ(hit.collider->object().layer(), engine::Layers::kRoad) << "on the road, not on a pavement";
        engine::NavHit onMesh;
        EXPECT_TRUE(nav.samplePosition(at, 1.5f, onMesh)) << "reachable over the roads";
        const float bank =
            std::min(std::abs(at.z - layout.riverSouthBankZ()), std::abs(at.z - layout.riverNorthBankZ()));
        EXPECT_LT(bank, 40) << "by the river";
        // The nearest lane point is under it, and that lane runs the way the point faces.
        const LanePoint* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const LanePoint& p : lanes) {
            const float d = glm::distance(Vec3(p.at.x, 0, p.at.z), Vec3(at.x, 0, at.z));
            if (d < best) best = d, nearest = &p;
        }
        ASSERT_NE(nearest, nullptr);
        EXPECT_LT(best, 2.5f);
        EXPECT_GT(glm::dot(nearest->heading, point.transform().forward()), 0.98f);
    }
}

TEST_F(CityInvariants, TheWaterVolumeCoversTheRiverAndStaysBelowTheBridges) {
    engine::SceneObject* water = ride.scene.find("Water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->tag(), "Respawn");
    auto* box = water->get<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    const Vec3 centre = water->transform().position(), half = box->size() * 0.5f;
    auto inside = [&](const Vec3& p) {
        return std::abs(p.x - centre.x) <= half.x && std::abs(p.y - centre.y) <= half.y &&
               std::abs(p.z - centre.z) <= half.z;
    };
    const float x0 = -layout.spacing() + 1,
                x1 = static_cast<float>(layout.junctionsX() - 1) * layout.spacing() + layout.spacing() - 1;
    for (float x = x0; x <= x1; x += 10) {
        for (float z = layout.riverSouthBankZ() + 0.2f; z < layout.riverNorthBankZ(); z += 4) {
            for (float y : {RiverLevels::kBed + 0.2f, RiverLevels::kWater}) {
                EXPECT_TRUE(inside({x, y, z})) << x << " " << y << " " << z;
            }
        }
    }
    EXPECT_LT(centre.y + half.y, -0.3f) << "a bike on a bridge's road (y 0) never touches the water";
    EXPECT_FALSE(inside({centre.x, centre.y, layout.riverSouthBankZ() - 1})) << "nor one on the bank";
}

TEST_F(CityInvariants, BridgesCarryTheLanesAndTheNavigationMesh) {
    ASSERT_GE(world.river.bridges.size(), 2u);
    const auto lanes = lanePoints();
    const auto& nav = engine::SceneNavigation::of(ride.scene).mesh();
    for (const auto& bridge : world.river.bridges) {
        SCOPED_TRACE(bridge->name());
        const Vec3 mid = bridge->transform().position();
        int northbound = 0, southbound = 0;
        for (const LanePoint& p : lanes) {
            if (std::abs(p.at.z - mid.z) > 1.5f || std::abs(p.at.x - mid.x) > CityLayout::kRoadHalfWidth)
                continue;
            (p.heading.z > 0 ? northbound : southbound)++;
        }
        EXPECT_GE(northbound, 2) << "both lanes each way cross";
        EXPECT_GE(southbound, 2);
        engine::NavHit hit;
        EXPECT_TRUE(nav.samplePosition(mid, 1, hit));
        engine::RayHit road;
        ASSERT_TRUE(groundUnder(mid, 0.5f, road, 1u << engine::Layers::kRoad)) << "the road runs over it";
    }
    // Lanes cross the water only on a bridge.
    for (const LanePoint& p : lanes) {
        if (!overWater(p.at)) continue;
        bool onBridge = false;
        for (const auto& bridge : world.river.bridges) {
            onBridge |= std::abs(p.at.x - bridge->transform().position().x) < CityLayout::kRoadHalfWidth + 1;
        }
        EXPECT_TRUE(onBridge) << "a lane over open water at " << p.at.x << " " << p.at.z;
    }
}

TEST_F(CityInvariants, EverythingStandsOnTheGroundAndOffTheRoads) {
    const std::uint32_t notProps = ~(1u << DressingLayers::kProps);
    struct Row {
        const char* name;
        float depth;  // how far below the object's origin its ground may lie, metres
    };
    for (const Row& row : {Row{"StreetLamp", 0.05f}, Row{"Tree", 0.05f}, Row{"Cone", 0.05f},
                           Row{"Barrier", 0.05f}, Row{"Crate", 0.05f}, Row{"Ramp", 0.05f}}) {
        int seen = 0;
        world.dressing.root->visit(true, [&](engine::SceneObject& o) {
            if (o.name() != row.name) return true;
            ++seen;
            const Vec3 base = o.transform().position();
            // A stacked crate stands on the one below it; look from its own bottom.
            engine::RayHit hit;
            const bool grounded = groundUnder(base, row.depth + 0.02f, hit, notProps) ||
                                  (std::string(row.name) == "Crate" && groundUnder(base, 1.05f, hit, ~0u));
            EXPECT_TRUE(grounded) << row.name << " floats at " << base.x << " " << base.y << " " << base.z;
            if (grounded) {
                EXPECT_NE(hit.collider->object().layer(), engine::Layers::kRoad)
                    << row.name << " stands on a road at " << base.x << " " << base.z;
            }
            return true;
        });
        EXPECT_GT(seen, 0) << row.name;
    }
    int buildings = 0;
    std::set<int> heights;
    world.dressing.root->visit(true, [&](engine::SceneObject& o) {
        if (o.name() != "Building") return true;
        ++buildings;
        const Vec3 size = o.transform().localScale();
        heights.insert(static_cast<int>(size.y));
        const Vec3 base = o.transform().position() - Vec3(0, size.y / 2, 0);
        engine::RayHit hit;
        // From inside the building's foot: its own box is not hit, the block under it is.
        EXPECT_TRUE(groundUnder(base + Vec3(0, 0.1f, 0), 0.2f, hit, ~(1u << TrafficLayers::kObstacle)))
            << "building at " << base.x << " " << base.z;
        EXPECT_FALSE(overWater(base));
        return true;
    });
    EXPECT_GE(buildings, 100);
    EXPECT_GE(heights.size(), 15u) << "heights vary";
}

// Every kerb meets the asphalt: just off a block's pavement is road, just on it is paving, along the
// sides and round the corners of every block, however far its junctions sit off the grid.
TEST_F(CityInvariants, KerbsMeetTheRoadEdgesAllRoundEveryBlock) {
    const std::uint32_t mask = ~(1u << DressingLayers::kProps) & ~(1u << TrafficLayers::kObstacle);
    int edges = 0;
    for (int bz = 0; bz + 1 < layout.junctionsZ(); ++bz) {
        if (bz == layout.river()->southRow) continue;  // the river's blocks are cut at the banks
        for (int bx = 0; bx + 1 < layout.junctionsX(); ++bx) {
            const std::vector<Vec3> outline = blockOutline(layout, bx, bz);
            Vec3 middle(0);
            for (const Vec3& p : outline) middle += p / static_cast<float>(outline.size());
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const Vec3 a = outline[i], b = outline[(i + 1) % outline.size()];
                Vec3 out = rightOf(glm::normalize(b - a));
                if (glm::dot(out, (a + b) * 0.5f - middle) < 0) out = -out;
                ++edges;
                for (float t : {0.1f, 0.5f, 0.9f}) {
                    const Vec3 p = a + (b - a) * t + Vec3(0, 1, 0);
                    engine::RayHit road, paving;
                    ASSERT_TRUE(groundUnder(p + out * 0.15f, 1.2f, road, mask));
                    ASSERT_TRUE(groundUnder(p - out * 0.15f, 1.2f, paving, mask));
                    if (road.collider->object().layer() != engine::Layers::kRoad) {
                        ADD_FAILURE() << (road.point.y < 0 ? "grass" : "pavement") << " beside the kerb at "
                                      << p.x << " " << p.z << " (block " << bx << " " << bz << ")";
                    }
                    if (std::abs(paving.point.y - CityDressingLevels::kKerb) > 0.02f) {
                        ADD_FAILURE() << "no paving inside the kerb at " << p.x << " " << p.z;
                    }
                }
            }
        }
    }
    EXPECT_GT(edges, 100);
}

// Where a road stops at the river, the pavement closes the whole gap between the blocks on its sides,
// from the junction's mouth to the bank: nowhere does the grass below show through.
TEST_F(CityInvariants, PavementClosesEveryRoadThatStopsAtTheRiver) {
    const int row = layout.river()->southRow;
    int closed = 0;
    for (int x = 0; x < layout.junctionsX(); ++x) {
        if (layout.isBridge(x, row)) continue;
        ++closed;
        const Vec3 s = layout.junction(layout.junctionIndex(x, row));
        const Vec3 n = layout.junction(layout.junctionIndex(x, row + 1));
        const Vec3 u = glm::normalize(n - s), across = rightOf(u);
        for (const auto& [from, bankZ, way] : {std::tuple{s, layout.riverSouthBankZ(), 1.0f},
                                               std::tuple{n, layout.riverNorthBankZ(), -1.0f}}) {
            const float reach = (bankZ - from.z) / (u.z * way);
            for (float along = CityLayout::kJunctionReach + 0.3f; along < reach - 0.3f; along += 1) {
                for (float side = -CityLayout::kRoadHalfWidth; side <= CityLayout::kRoadHalfWidth;
                     side += 0.5f) {
                    const Vec3 p = from + u * (along * way) + across * side + Vec3(0, 1, 0);
                    engine::RayHit hit;
                    ASSERT_TRUE(groundUnder(p, 1.2f, hit, ~(1u << DressingLayers::kProps)))
                        << p.x << " " << p.z;
                    EXPECT_NEAR(hit.point.y, CityDressingLevels::kKerb, 0.02f)
                        << "grass shows at " << p.x << " " << p.z << " beside column " << x;
                }
            }
        }
    }
    EXPECT_GT(closed, 0);
}

// Ridden straight out of the city from any edge road, a bike meets the wall round the ground before
// the ground ends; at the river's ends the wall reaches down into the channel.
TEST_F(CityInvariants, AWallRoundTheGroundKeepsTheBikeInTheWorld) {
    ASSERT_EQ(world.dressing.boundary.size(), 4u);
    const int nx = layout.junctionsX(), nz = layout.junctionsZ();
    struct Ray {
        Vec3 from, direction;
    };
    std::vector<Ray> rays;
    for (int x = 0; x < nx; ++x) {
        rays.push_back({layout.junction(layout.junctionIndex(x, 0)), {0, 0, -1}});
        rays.push_back({layout.junction(layout.junctionIndex(x, nz - 1)), {0, 0, 1}});
    }
    for (int z = 0; z < nz; ++z) {
        rays.push_back({layout.junction(layout.junctionIndex(0, z)), {-1, 0, 0}});
        rays.push_back({layout.junction(layout.junctionIndex(nx - 1, z)), {1, 0, 0}});
    }
    for (Ray& ray : rays) ray.from.y = 0.8f;  // a bike's seat
    // Inside the channel, below the banks, from beside the edge bridges.
    const float middle = (layout.riverSouthBankZ() + layout.riverNorthBankZ()) / 2;
    rays.push_back({{-15, -2, middle}, {-1, 0, 0}});
    rays.push_back({{static_cast<float>(nx - 1) * layout.spacing() + 15, -2, middle}, {1, 0, 0}});
    for (const Ray& ray : rays) {
        SCOPED_TRACE(::testing::Message() << ray.from.x << " " << ray.from.y << " " << ray.from.z);
        engine::RayHit hit;
        ASSERT_TRUE(physics().rayCast(ray.from, ray.direction, layout.spacing() * 1.2f, ~0u, hit));
        EXPECT_EQ(hit.collider->object().name(), "BoundaryWall");
        if (ray.from.y > 0) {
            engine::RayHit ground;
            EXPECT_TRUE(groundUnder(hit.point - ray.direction * 0.5f, 1.5f, ground, ~0u))
                << "the ground reaches the wall";
        }
    }
}

TEST_F(CityInvariants, PropsAreListedFrozenAndCountEnough) {
    const world::UnfreezeManager& manager = *world.unfreezeManager;
    EXPECT_GE(manager.UnfreezeRigidbodies.size(), 100u);
    EXPECT_EQ(static_cast<int>(manager.UnfreezeRigidbodies.size()), world.dressing.freezeProps);
    EXPECT_GE(world.dressing.ramps.size(), 4u);
    EXPECT_GE(world.dressing.lamps, 100);
    EXPECT_GE(world.dressing.trees, 100);
}

// The main camera draws the small things (lamps, trees, props) nearer than the buildings.
TEST_F(CityInvariants, TheMainCameraDrawsSmallPropsNearerThanBuildings) {
    ASSERT_TRUE(world.camera);
    EXPECT_EQ(world.mainCamera->name(), "MainCamera");
    const auto& cull = world.camera->cullDistances;
    EXPECT_GT(cull[DressingLayers::kProps], 50);
    EXPECT_LT(cull[DressingLayers::kProps], world.camera->farPlane / 2);
    EXPECT_EQ(cull[TrafficLayers::kObstacle], 0) << "buildings up to the far plane";
}

// The same seed builds the same city; another seed another one.
TEST(CitySeed, TheCityFollowsItsSeed) {
    auto fingerprint = [](std::uint64_t seed) {
        RideOptions o;
        o.seed = seed;
        o.bike = -1;
        o.trafficVehicles = 0;
        o.freeRide = false;
        o.navigation = false;
        BuiltRide ride(o);
        std::vector<float> heights;
        ride.world->dressing.root->visit(true, [&](engine::SceneObject& b) {
            if (b.name() == "Building") heights.push_back(b.transform().localScale().y);
            return true;
        });
        return heights;
    };
    EXPECT_EQ(fingerprint(4), fingerprint(4));
    EXPECT_NE(fingerprint(4), fingerprint(5));
}

}  // namespace
}  // namespace ride::testing
