// The bikes: tuning that rises with the bike's number, a look of their own, and copies the bike
// controller and the game can use (tags, layers, collider); the garage shows a display model of each.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "city/traffic_layers.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_visual.h"
#include "kits/motorbike_controller.h"
#include "ride/bike_templates.h"
#include "ride/turntable.h"
#include "tests/ride/ride_world.h"

namespace ride::testing {
namespace {

// Compares each bike with the one before it, starting with 0 and 1. The checks are strict, so two
// neighbours with equal values fail as well.
TEST(BikeTemplates, TuningRisesWithTheBikeNumber) {
    for (int i = 1; i < kBikeCount; ++i) {
        SCOPED_TRACE(i);
        const kits::BikeTuning a = bikeModel(i - 1).tuning, b = bikeModel(i).tuning;
        EXPECT_GT(b.topSpeedKmh, a.topSpeedKmh);
        EXPECT_GT(b.accelerationMps2, a.accelerationMps2);
        EXPECT_GT(b.steeringLockDeg, a.steeringLockDeg);
    }
}

TEST(BikeTemplates, EachCopyIsARideableBikeOfItsOwnLook) {
    // Comes before the copies are made, since the bikes carry sound objects and the test must not
    // need an audio device.
    engine::SoundMixer::useNullBackend();
    engine::Scene scene;
    const auto templates = makeBikeTemplates(nullptr, nullptr);
    ASSERT_EQ(templates.size(), static_cast<std::size_t>(kBikeCount));
    // Tuples have the ordering a std::set needs, so each colour is stored as its three channels.
    std::set<std::tuple<float, float, float>> frames, riders;
    std::set<std::string> names;
    for (int i = 0; i < kBikeCount; ++i) {
        SCOPED_TRACE(i);
        // Places the copies 10 units apart along x, so that the bikes do not stand inside one
        // another.
        auto bike = scene.copy(templates[static_cast<std::size_t>(i)], {10.0f * static_cast<float>(i), 1, 0},
                               engine::identityRotation());
        ASSERT_TRUE(bike);
        names.insert(templates[static_cast<std::size_t>(i)].name());
        EXPECT_EQ(bike->tag(), "Player");
        auto* control = bike->get<kits::MotorbikeController>();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->tuning.topSpeedKmh, bikeModel(i).tuning.topSpeedKmh);
        // No frame has run, so the body has to exist as soon as the copy is made.
        ASSERT_NE(control->body(), nullptr);
        engine::Transform* collider = bike->transform().childNamed("Collider");
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->object().tag(), "Player_collider");
        bike->visit(true, [&](engine::SceneObject& o) {
            // Objects without components and the two sound objects are excused from the layer
            // rule; a failure prints the name of the object.
            if (o.getAll<engine::Component>().size() > 0 && o.name() != "EngineSound" &&
                o.name() != "SkidSound") {
                EXPECT_EQ(o.layer(), city::TrafficLayers::kPlayer) << o.name();
            }
            return true;
        });
        auto* look = bike->getInSubtree<engine::MeshVisual>();
        ASSERT_NE(look, nullptr);
        ASSERT_NE(look->mesh(), nullptr);
        // A plain box has 12 triangles, so this asks for a modelled shape.
        EXPECT_GT(look->mesh()->triangleCount(), 100u);
        const BikeColours colours = bikeColours(i);
        frames.insert({colours.frame.r, colours.frame.g, colours.frame.b});
        riders.insert({colours.rider.r, colours.rider.g, colours.rider.b});
    }
    // Sets drop duplicates, so a full count means that no two are alike. The riders may fall one
    // short, which lets one pair share a colour.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kBikeCount));
    EXPECT_EQ(frames.size(), static_cast<std::size_t>(kBikeCount)) << "every frame its own colour";
    EXPECT_GE(riders.size(), static_cast<std::size_t>(kBikeCount) - 1) << "riders dressed apart";
}

TEST(Garage, HoldsAHiddenDisplayModelOfEachBikeOnATurntable) {
    // This world is built once and shared by the whole test program, so the test only reads it; a
    // change made here would reach later tests.
    RideWorld& world = *quietRide().world;
    ASSERT_TRUE(world.garage);
    EXPECT_EQ(world.garage->name(), "GarageObj");
    EXPECT_FALSE(world.garage->activeOwn()) << "the game shows it";
    ASSERT_EQ(world.dummyCars.size(), static_cast<std::size_t>(kBikeCount));
    for (std::size_t i = 0; i < world.dummyCars.size(); ++i) {
        engine::SceneObject& dummy = *world.dummyCars[i];
        EXPECT_EQ(dummy.name(), "DummyCar_" + std::to_string(i));
        // Each model is switched off itself, not just through the garage, so showing the garage
        // does not bring up all the bikes at once.
        EXPECT_FALSE(dummy.activeOwn());
        ASSERT_NE(dummy.transform().parent(), nullptr);
        EXPECT_NE(dummy.transform().parent()->object().get<Turntable>(), nullptr);
        // The same search, on the same inactive model, does find a MeshVisual below, so null here
        // means there is no controller and not that the search skipped hidden objects.
        EXPECT_EQ(dummy.getInSubtree<kits::MotorbikeController>(true), nullptr) << "a model, not a bike";
        EXPECT_NE(dummy.getInSubtree<engine::MeshVisual>(true), nullptr);
    }
    EXPECT_EQ(world.bikeTemplates.size(), static_cast<std::size_t>(kBikeCount));
}

}  // namespace
}  // namespace ride::testing
