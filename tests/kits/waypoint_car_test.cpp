/*
 * Drives cars through the scene, by their own AI or with the throttle held by the test, and checks
 * route following, chasing, event hooks and speed limits. A tracker counts laps on the circuit,
 * the AI picks where to go, and the controller carries the throttle, the top speed and the hooks.
 * Extremes such as the fastest speed are gathered while frames run, because the final state would
 * not show them.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "car_world.h"

namespace kits::testing {
namespace {

TEST_F(CarWorld, MissionCarDrivesALapOfItsRouteOnTheRoadUnderItsTopSpeed) {
    // One route and the top speed to drive it at. The first leg of a route has to run along +Z,
    // since the car is placed at the first corner with heading 0.
    struct Row {
        const char* name;
        float topKmh;
        std::vector<Vec3> route;
    };
    const std::vector<Row> rows = {
        {"rectangle at 80 km/h", 80, {{0, 0, 0}, {0, 0, 200}, {120, 0, 200}, {120, 0, 0}}},
        {"five corners at 200 km/h",
         200,
         {{0, 0, 0}, {0, 0, 250}, {100, 0, 350}, {220, 0, 350}, {220, 0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WaypointCircuit& route = addRoute(row.route);
        Car car = addCar(row.route.front(), 0, row.topKmh);
        car.tracker->circuit = &route;
        float fastest = 0, widest = 0;
        // The condition is also where the extremes are sampled. The run ends at the first finished
        // lap or at the 200 s limit, and the frame count times kFrame gives the lap time.
        const int n = runWhile(200, [&] {
            fastest = std::max(fastest, car.controller->speedKmh());
            widest = std::max(widest, offRoute(route, car.object->transform().position()));
            return car.tracker->laps() < 1;
        });
        std::printf("%s: lap of %.0f m in %.1f s, fastest %.1f km/h, widest %.2f m off the centre line\n",
                    row.name, route.length(), n * kFrame, fastest, widest);
        EXPECT_EQ(car.tracker->laps(), 1) << "a whole lap";
        // For the two rows these limits are 84 and 210 km/h at the most, and more than 48 and 120
        // km/h at the least.
        EXPECT_LE(fastest, row.topKmh * 1.05f);
        EXPECT_GT(fastest, row.topKmh * 0.6f) << "it gets going on the straights";
        // The distance is measured from the car's position, so one metre is kept back for the half
        // of the car that reaches further out.
        EXPECT_LT(widest, kRoadHalfWidth - 1) << "the car's side stays on the road";
        EXPECT_GT(car.object->transform().up().y, 0.95f);
        // The car goes before the route because its tracker refers to it. Both must be gone before
        // the next row builds its own at the same place.
        scene.destroyNow(*car.object);
        scene.destroyNow(route.object());
    }
}

TEST_F(CarWorld, ChasingCarStopsNearAStandingTarget) {
    engine::SceneObject& target = scene.createObject("Target");
    target.transform().setPosition({40, 0, 70});
    Car car = addCar({0, 0, 0}, 0, 120);
    car.ai->chase(&target);
    EXPECT_EQ(car.ai->target().get(), &target);
    run(20);
    const Vec3 p = car.object->transform().position();
    // Height is left out of the distance. The car starts about 80.6 m away, so it has to drive
    // most of that and still stop short of the target.
    const float gap = glm::distance(engine::Vec2(p.x, p.z), engine::Vec2(40, 70));
    std::printf("chase: stopped %.2f m from the target\n", gap);
    EXPECT_LT(gap, car.ai->stopDistanceMetres + 3);
    EXPECT_GT(gap, 2) << "it does not ram it";
    EXPECT_LT(std::abs(car.controller->speedKmh()), 1);

    // Back to the route once the chase ends.
    WaypointCircuit& route = addRoute({{0, 0, 0}, {0, 0, 100}, {60, 0, 100}, {60, 0, 0}});
    // The circuit is given while the chase is still on; the empty target after it ends the chase,
    // and the car must then pick up the route from wherever it stopped.
    car.tracker->circuit = &route;
    car.ai->chase({});
    run(10);
    EXPECT_GT(car.controller->speedKmh(), 10);
}

TEST_F(CarWorld, HooksHearTheStartContactsAndVolumes) {
    // The gate is a volume that the car drives through, while the false passed for the wall makes
    // it solid. The car has to cross the first to reach the second.
    addBox("Gate", "Finish", {0, 1, 30}, {10, 4, 2});
    addBox("Wall", "Wall", {0, 1, 60}, {10, 4, 1}, false);

    Car car = addCar({0, 0, 0}, 0, 60);
    int started = 0;
    std::vector<std::string> entered, exited, hit;
    car.controller->onStarted = [&](CarController& c) {
        ++started;
        EXPECT_EQ(&c, car.controller);
    };
    car.controller->onVolumeEntered = [&](const engine::TriggerEvent& e) { entered.push_back(e.otherTag); };
    car.controller->onVolumeExited = [&](const engine::TriggerEvent& e) { exited.push_back(e.otherTag); };
    car.controller->onContact = [&](const engine::Contact& c) { hit.push_back(c.otherTag); };
    car.controller->throttle = 1;
    car.ai->driving = false;
    car.ai->setEnabled(false);  // the test drives it straight
    run(8);
    EXPECT_EQ(started, 1);
    // The lists are compared whole, so a repeated event or one from another object fails. Contacts
    // may come from other things too, so the wall is only searched for among them.
    EXPECT_EQ(entered, std::vector<std::string>{"Finish"});
    EXPECT_EQ(exited, std::vector<std::string>{"Finish"});
    EXPECT_NE(std::find(hit.begin(), hit.end(), "Wall"), hit.end());
}

TEST_F(CarWorld, HoldsItsTopSpeedDownASteepHill) {
    // An 8 degree slope 400 m long, falling along +Z.
    engine::SceneObject& hill = scene.createObject("Hill");
    // A positive turn about the right axis tips +Z downwards. From local z -190 to 180 the car
    // covers 370 m and drops about 51 m.
    hill.transform().setPositionAndRotation({0, 30, 0}, glm::angleAxis(glm::radians(8.0f), engine::kRight));
    hill.add<engine::BoxCollider>(Vec3(20, 1, 400));
    Car car = addCar({0, 0, 0}, 0, 60);
    // Half the slab's thickness, 0.5, reaches its surface and 0.75 lifts the car above it. Sharing
    // the hill's rotation sets the car parallel to the slope.
    car.object->transform().setPositionAndRotation(hill.transform().toWorldPoint({0, 0.5f + 0.75f, -190}),
                                                   hill.transform().rotation());
    car.ai->setEnabled(false);
    car.controller->throttle = 1;
    float fastest = 0;
    runWhile(60, [&] {
        fastest = std::max(fastest, car.controller->speedKmh());
        return hill.transform().toLocalPoint(car.object->transform().position()).z < 180;
    });
    EXPECT_GT(hill.transform().toLocalPoint(car.object->transform().position()).z, 180) << "it got down";
    EXPECT_GT(fastest, 55);
    EXPECT_LE(fastest, 60 * 1.05f);
}

TEST_F(CarWorld, TopSpeedRefusesNonsense) {
    Car car = addCar({0, 0, 0}, 0, 90);
    car.controller->setTopSpeed(-5);
    // NaN compares false with everything, so a plain test for negative values would let it
    // through. Both bad values must leave the 90 in place.
    car.controller->setTopSpeed(std::nanf(""));
    EXPECT_FLOAT_EQ(car.controller->topSpeedKmh(), 90);
    // Unlike a negative value, 0 is accepted as a limit, and full throttle must not move the car
    // against it.
    car.controller->setTopSpeed(0);
    car.ai->chase(nullptr);
    car.controller->throttle = 1;
    car.ai->setEnabled(false);
    run(3);
    EXPECT_LT(car.controller->speedKmh(), 1) << "a top speed of 0 holds it";
}

}  // namespace
}  // namespace kits::testing
