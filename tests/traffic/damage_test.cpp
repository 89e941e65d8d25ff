/*
 * Puts a traffic vehicle through contacts, weapon hits and direct damage, and checks the sounds,
 * sparks, health, effects and hand-over to physics that follow. The fixture builds one car and
 * waits out the set-up delay, so a test can hit it at once. Most contacts are fed straight into
 * the handler; accepted ones make a sound, those from the player also cost health, and the status
 * update turns health into smoke, fire and finally an explosion. The manager is shared by all
 * vehicles of a test, and its TrafficActionWhenHit decides whether a hit car stays on its lane, so
 * tests set it before hitting. Time moves only through frames, at 0.02 s each.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/log.h"
#include "tests/traffic/handler_fixture.h"

namespace traffic::testing {
namespace {

using engine::Vec3;

// A vehicle on its lane on the X arm of the road, heading along +X.
class Damage : public HandlerWorld {
  protected:
    Damage() : car(spawn({30, 0, 5}, 90)) {
        // Ten frames are 0.2 s, twice the delay.
        frames(10);  // past the 0.1 s after set-up in which contacts are dropped
        // Taking the played sounds also empties the record, so each test counts from zero.
        sounds.takePlayed();
    }

    // Bypasses the physics engine, which lets a test choose the exact speed and whether the player
    // caused the contact.
    void hit(float speed, bool fromPlayer) { car.handler->onContactBegin(contactAt(speed, fromPlayer)); }
    int sparksPlaying() const {
        int n = 0;
        // A pool slot may hold no particle effect, hence the check before isPlaying. Each true
        // adds 1.
        for (const SparkData& s : manager->SparkPool) n += s.Particle && s.Particle->isPlaying();
        return n;
    }

    Vehicle car;
};

TEST_F(Damage, EveryAcceptedContactSoundsAndHardOnesSpark) {
    manager->TrafficActionWhenHit = ActionWhenHit::NothingIgnoreCollisions;
    struct Row {
        float speed;
        const char* clip;
        float volume;
        bool spark;
    };
    // Small hits play at speed / 15 but not below 0.3, so 2 gives 0.3 instead of 0.13 and 9.9
    // gives 0.66. Big hits play at speed / 40, so 30 gives 0.75. Sparks start at 10, which is why
    // 9.9 and 10 are both listed.
    const std::array<Row, 6> rows{{{2, "SmallHit", 0.3f, false},
                                   {9.9f, "SmallHit", 0.66f, false},
                                   {10, "SmallHit", 10 / 15.0f, true},
                                   {30, "BigHit", 0.75f, true},
                                   {79, "BigHit", 79 / 40.0f, true},
                                   {80, "BigHit", 2, true}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        for (SparkData& s : manager->SparkPool) s.Particle->stop(true);  // the last row's spark
        // Makes the last impact look a second old; otherwise every row after the first would be
        // dropped by the 0.1 s spacing.
        car.probe().TimeSinceLastImpact() = 1;
        hit(row.speed, false);
        const auto played = sounds.takePlayed();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].clip, row.clip);
        EXPECT_TRUE(played[0].oneShot);
        EXPECT_NEAR(played[0].volume, row.volume, 1e-4f);
        EXPECT_EQ(sparksPlaying(), row.spark ? 1 : 0);
        // The pitch varies from hit to hit, so only its range can be checked.
        EXPECT_TRUE(hitSource->pitch() >= 0.9f && hitSource->pitch() <= 1.1f);
        EXPECT_EQ(hitSource->transform().position(), Vec3(1, 1, 1)) << "the source moves to the contact";
        EXPECT_EQ(car.handler->VehicleHealth, 1) << "only the player does damage";
    }
}

TEST_F(Damage, ContactsComeAtMostEveryTenthOfASecond) {
    manager->TrafficActionWhenHit = ActionWhenHit::NothingIgnoreCollisions;
    hit(5, false);
    hit(5, false);
    EXPECT_EQ(sounds.takePlayed().size(), 1u) << "the second contact of a crash is dropped";
    frames(4);  // 0.08 s
    hit(5, false);
    EXPECT_TRUE(sounds.takePlayed().empty());
    // This brings the time since the accepted hit to 0.12 s. The dropped contact at 0.08 s must
    // not restart the wait, or only 0.04 s would have passed and this one would be dropped as
    // well.
    frames(2);
    hit(5, false);
    EXPECT_EQ(sounds.takePlayed().size(), 1u);

    // Right after set-up contacts are dropped too.
    Vehicle fresh = spawn({60, 0, 5}, 90);
    // No frame has run since this vehicle was spawned, so it is still inside its own delay,
    // whatever the first car has been through.
    fresh.handler->onContactBegin(contactAt(5, false));
    EXPECT_TRUE(sounds.takePlayed().empty());
}

TEST_F(Damage, ARealContactReachesTheHandler) {
    manager->TrafficActionWhenHit = ActionWhenHit::NothingIgnoreCollisions;
    engine::SceneObject& bike = scene.createObject("Bike");
    // The layer is what makes the bike count as the player, and without it the contact would cost
    // no health.
    bike.setLayer(kPlayerLayer);
    bike.transform().setPosition({30, 1, 8});
    auto& bikeCollider = bike.add<engine::BoxCollider>(Vec3(0.5f, 1, 2));
    bike.add<engine::PhysicsBody>().setKinematic(true);
    // Goes through the physics world instead of hit, so the speed has to be worked out from the
    // relative velocity, here 12. Health falls by 0.05 per unit of speed, to 0.4.
    physics().raiseContactReports(*car.collider(), bikeCollider, Vec3(0, 0, -12));
    EXPECT_NEAR(car.handler->VehicleHealth, 1 - 12 * 0.05f, 1e-5f);
    EXPECT_EQ(sounds.takePlayed().size(), 1u);
}

TEST_F(Damage, PlayerContactsAndWeaponsTakeHealth) {
    manager->TrafficActionWhenHit = ActionWhenHit::NothingIgnoreCollisions;
    engine::LogCapture log;
    hit(20, true);
    EXPECT_FLOAT_EQ(car.handler->VehicleHealth, 0) << "20 m/s from the player takes all of it";
    EXPECT_TRUE(log.contains(engine::LogLevel::Info,
                             "Developer notice! Call RestorePlayerVelocity in your vehicle script here!"));
    // The contact itself refreshes the effects; no separate status update is called.
    ASSERT_NE(car.probe().Fire(), nullptr) << "at 0 it burns";
    EXPECT_TRUE(car.burning->isPlaying());

    // Restores full health, so the next two figures start from 1.
    car.handler->ResetVehicle();
    // Weapon damage costs 0.02 per point, so 25 takes half. DamageVehicle below costs 0.01 per
    // point, so 10 takes a tenth.
    car.handler->OnWeaponAttack(25);
    EXPECT_FLOAT_EQ(car.handler->VehicleHealth, 0.5f);
    car.handler->DamageVehicle(10);
    EXPECT_FLOAT_EQ(car.handler->VehicleHealth, 0.4f);
}

TEST_F(Damage, EffectsFollowTheHealthDownToTheExplosion) {
    struct Row {
        float health;
        bool smoke, fire, explosion;
    };
    // Smoke starts at 0.75, fire at 0 and the explosion at -0.5, with rows on both sides of each
    // limit. The rows must keep falling, because one car runs through them all without a reset and
    // keeps the effects it already has.
    const std::array<Row, 6> rows{{{0.8f, false, false, false},
                                   {0.75f, true, false, false},
                                   {0.3f, true, false, false},
                                   {0, true, true, false},
                                   {-0.49f, true, true, false},
                                   {-0.5f, true, true, true}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.health);
        car.handler->VehicleHealth = row.health;
        car.handler->UpdateVehicleStatus();
        AICarHandlerProbe probe = car.probe();
        // These two are ASSERTs because the effects are dereferenced further down.
        ASSERT_EQ(probe.Smoke() != nullptr, row.smoke);
        ASSERT_EQ(probe.Fire() != nullptr, row.fire);
        EXPECT_EQ(probe.Explosion() != nullptr, row.explosion);
        EXPECT_EQ(car.handler->IsDestroyed, row.explosion);
        // Health may go below 0, so this passes 1: the last row has 1.5, a smoke rate of 3 and a
        // fire rate of 7.5.
        const float damage = 1 - row.health;
        if (row.smoke) {
            EXPECT_FLOAT_EQ(probe.Smoke()->emissionRate, damage * 2);
            // Smoke darkens with damage, from 0.875 at health 0.75 to 0.5 at health 0. The cap
            // keeps it at 0.5 when health drops further.
            const float grey = 1 - 0.5f * std::min(damage, 1.0f);
            EXPECT_FLOAT_EQ(probe.Smoke()->startColor.r, grey);
            EXPECT_FLOAT_EQ(probe.Smoke()->startColor.a, 1);
            // Being a child of the car keeps the smoke with it as it moves; the offset is in the
            // car's own space.
            EXPECT_EQ(&probe.Smoke()->transform().parent()->object(), car.object);
            EXPECT_EQ(probe.Smoke()->transform().localPosition(), Vec3(0, 0, 2.75f));
        }
        if (row.fire) {
            EXPECT_FLOAT_EQ(probe.Fire()->emissionRate, damage * 5);
            EXPECT_EQ(probe.Fire()->transform().localPosition(), Vec3(0, 1.5f, 2.75f));
            EXPECT_TRUE(car.burning->isPlaying());
        }
    }
    // Burnt all over; the two effects were made once each.
    for (const auto& m : car.paint->materials()) EXPECT_EQ(m, burntMaterial);
    EXPECT_EQ(car.paint->materials().size(), 2u);
    // A status update that created its effects again would raise this count.
    EXPECT_EQ(scene.findAll<engine::ParticleEffect>().size(), 5u + 3u)
        << "five sparks, smoke, fire, explosion";
}

TEST_F(Damage, AWreckTakesNoFurtherHitsAndComesBackCleanOnReset) {
    // Past the explosion limit of -0.5, so a single status update turns the car into a wreck.
    car.handler->VehicleHealth = -0.6f;
    car.handler->UpdateVehicleStatus();
    ASSERT_TRUE(car.handler->IsDestroyed);
    // Drops whatever the explosion played, so the empty check below speaks only for the hit and
    // the weapon.
    sounds.takePlayed();
    // Rules out the 0.1 s spacing as the reason the hit is ignored.
    car.probe().TimeSinceLastImpact() = 1;
    hit(50, true);
    car.handler->OnWeaponAttack(50);
    EXPECT_TRUE(sounds.takePlayed().empty());
    EXPECT_FLOAT_EQ(car.handler->VehicleHealth, -0.6f);
    EXPECT_TRUE(car.data->IsOnRoad) << "a wreck is not detached";
    car.handler->DamageVehicle(10);
    EXPECT_FLOAT_EQ(car.handler->VehicleHealth, -0.7f) << "direct damage still counts, showing nothing new";

    // It keeps its fixed demands: full brake and handbrake.
    car.handler->Inputs.InputAcceleration = 1;
    // One frame is enough for the handler to replace the acceleration set from outside.
    frames(1);
    EXPECT_EQ(car.handler->Inputs.InputAcceleration, 0);
    EXPECT_EQ(car.handler->Inputs.InputBrake, 1);
    EXPECT_TRUE(car.handler->Inputs.IsHandbrakeActive);

    car.handler->ResetVehicle();
    frames(1);
    EXPECT_FALSE(car.handler->IsDestroyed);
    EXPECT_EQ(car.handler->VehicleHealth, 1);
    // The original materials come back in their original slots, paint first and glass second.
    EXPECT_EQ(car.paint->materials(),
              (std::vector<std::shared_ptr<engine::Material>>{paintMaterial, glassMaterial}));
    AICarHandlerProbe probe = car.probe();
    EXPECT_EQ(probe.Smoke(), nullptr);
    EXPECT_EQ(probe.Fire(), nullptr);
    EXPECT_EQ(probe.Explosion(), nullptr);
    EXPECT_EQ(scene.findAll<engine::ParticleEffect>().size(), 5u) << "only the sparks are left";
    // Lamps are not disabled but parked far below the ground, so this position means off.
    EXPECT_EQ(car.hazardsOn->localPosition(), Vec3(0, -10000, 0));
}

TEST_F(Damage, ResettingAnIntactVehicleKeepsItsCurrentMaterials) {
    auto chrome = std::make_shared<engine::Material>("Chrome");
    // Set after the vehicle was set up, so these differ from the materials it remembers. Only a
    // reset after burning may write the remembered ones back.
    car.paint->setMaterials({chrome, chrome});
    car.handler->ResetVehicle();
    EXPECT_EQ(car.paint->materials(), (std::vector<std::shared_ptr<engine::Material>>{chrome, chrome}));
}

TEST_F(Damage, ABurningVehicleLosesHealthByItselfUntilItExplodes) {
    car.handler->VehicleHealth = 0;
    // Burning costs 0.05 health per second, or 0.001 per frame.
    frames(100);  // 2 s: 0.1 health
    EXPECT_NEAR(car.handler->VehicleHealth, -0.1f, 1e-3f);
    EXPECT_FALSE(car.handler->IsDestroyed);
    // From -0.1 to -0.5 takes another 8 s, about 400 frames; 600 leaves room.
    EXPECT_TRUE(framesUntil(600, [&] { return car.handler->IsDestroyed; }));
    // The tolerance spans two frames of burning, since the limit is only noticed on a frame.
    EXPECT_NEAR(car.handler->VehicleHealth, -0.5f, 0.002f);
}

TEST_F(Damage, WithoutTheEffectTemplatesAVehicleBurnsOnWithoutExploding) {
    manager->SmokeParticlesTemplate = {};
    manager->FireParticlesTemplate = {};
    manager->ExplosionParticlesTemplate = {};
    car.handler->BurningAudioSource.reset();
    // Far below the explosion limit, so it is the lack of templates and not the health that keeps
    // the car from being destroyed.
    car.handler->VehicleHealth = -3;
    car.handler->UpdateVehicleStatus();
    EXPECT_FALSE(car.handler->IsDestroyed);
    EXPECT_EQ(car.probe().Smoke(), nullptr);
    EXPECT_EQ(scene.findAll<engine::ParticleEffect>().size(), 5u);
}

// A smoke or fire template that holds no particle effect shows nothing: it is copied once, said once
// for all vehicles, and not copied again on the many status updates of a burning car.
TEST_F(Damage, AnEffectTemplateWithoutParticlesIsCopiedOnceAndSaidOnce) {
    int copies = 0;
    // A template is a name and a function that fills the new object. Both functions here only
    // count their calls and add no particle effect. The counter is captured by reference, so it
    // covers all vehicles.
    manager->SmokeParticlesTemplate = {"SmokeWithoutParticles",
                                       [&copies](engine::SceneObject&) { ++copies; }};
    manager->FireParticlesTemplate = {"FireWithoutParticles", [&copies](engine::SceneObject&) { ++copies; }};
    Vehicle second = spawn({60, 0, 5}, 90);
    engine::LogCapture log;
    // Counted after both cars exist, so an equal count at the end means the failed copies left no
    // objects behind.
    const std::size_t objects = scene.objectCount();
    for (Vehicle* v : {&car, &second}) {
        v->handler->VehicleHealth = 0;
        // Two cars with 20 updates each ask for smoke and fire 40 times, yet each template may be
        // copied only once.
        for (int update = 0; update < 20; ++update) v->handler->UpdateVehicleStatus();
    }
    frames(50);  // a second of burning: a status update every frame
    EXPECT_EQ(copies, 2) << "each template is tried once";
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "SmokeWithoutParticles"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "FireWithoutParticles"));
    EXPECT_EQ(scene.objectCount(), objects);
    EXPECT_EQ(car.probe().Smoke(), nullptr);
    EXPECT_TRUE(car.burning->isPlaying()) << "the fire's sound still plays";

    // A template that is replaced is tried afresh.
    manager->SmokeParticlesTemplate = {"Smoke",
                                       [](engine::SceneObject& root) { root.add<engine::ParticleEffect>(); }};
    // The failure is tied to the template and not to the car, so the same burning car gets its
    // smoke on the next update.
    car.handler->UpdateVehicleStatus();
    EXPECT_NE(car.probe().Smoke(), nullptr);
}

TEST_F(Damage, EachActionWhenHitHandsTheVehicleOverItsOwnWay) {
    struct Row {
        ActionWhenHit action;
        bool onRoad, hazards;
    };
    const std::array<Row, 3> rows{{{ActionWhenHit::NothingIgnoreCollisions, true, false},
                                   {ActionWhenHit::StopBecomePhysical, false, true},
                                   {ActionWhenHit::SmartAIDynamicallyRejoin, false, false}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.action));
        // Each row gets a new vehicle, since the previous one may be off its lane. The action's
        // number shifts it along X to keep the cars apart.
        Vehicle v = spawn({50 + 10.0f * static_cast<float>(row.action), 0, 5}, 90);
        // Switched on beforehand so that StopBecomePhysical turning it off can be seen.
        v.body->setInterpolate(true);
        manager->TrafficActionWhenHit = row.action;
        frames(10);
        v.handler->onContactBegin(contactAt(15, false));
        EXPECT_EQ(v.data->IsOnRoad, row.onRoad);
        // A car on its lane is kinematic, without gravity and with its wheels off. Leaving the
        // lane flips all three together, so that physics can carry it.
        EXPECT_EQ(v.body->isKinematic(), row.onRoad);
        EXPECT_EQ(v.body->useGravity(), !row.onRoad);
        for (engine::VehicleWheel* w : v.wheels) EXPECT_EQ(w->enabled(), !row.onRoad);
        EXPECT_EQ(v.probe().IsHazardsActive(), row.hazards);
        // The lit and unlit lamps are two objects that trade places: one sits at the lamp position
        // while the other is parked at y = -10000.
        EXPECT_EQ(v.hazardsOn->localPosition() == Vec3(0, 0.6f, -2), row.hazards);
        EXPECT_EQ(v.hazardsOff->localPosition() == Vec3(0, -10000, 0), row.hazards);
        EXPECT_EQ(v.body->interpolate(), row.action != ActionWhenHit::StopBecomePhysical);
    }
}

TEST_F(Damage, AnUnknownActionWhenHitIsReported) {
    engine::LogCapture log;
    // A number with no matching action. The car must stay on its lane rather than end up half
    // detached.
    manager->TrafficActionWhenHit = static_cast<ActionWhenHit>(7);
    car.handler->DebugBringOffRoad();
    EXPECT_TRUE(log.contains(
        engine::LogLevel::Error,
        "This TrafficLaneManager action when hit does is not setup on how to handle a collision!"));
    EXPECT_TRUE(car.data->IsOnRoad);
}

TEST_F(Damage, DebugBringOffRoadDetachesSilentlyWithTheSameSpacing) {
    manager->TrafficActionWhenHit = ActionWhenHit::StopBecomePhysical;
    car.handler->DebugBringOffRoad();
    EXPECT_FALSE(car.data->IsOnRoad);
    EXPECT_TRUE(sounds.takePlayed().empty());
    EXPECT_EQ(sparksPlaying(), 0);
    EXPECT_EQ(car.handler->VehicleHealth, 1);
    // Put back by hand, so the second call has something to detach and its refusal can be seen.
    car.data->IsOnRoad = true;
    car.handler->DebugBringOffRoad();
    EXPECT_TRUE(car.data->IsOnRoad) << "within 0.1 s of the last one";
}

TEST_F(Damage, RestoreAIVelocityGivesBackTheLastStepsMotion) {
    manager->TrafficActionWhenHit = ActionWhenHit::SmartAIDynamicallyRejoin;
    // Takes the car off its lane first, so that its body is moved by physics and keeps the
    // velocity given below.
    car.handler->DebugBringOffRoad();
    car.body->setVelocity({3, 0, 0});
    // The handler records the velocity during this frame, so it has to run before the velocity is
    // cleared.
    frames(1);
    const Vec3 recorded = car.probe().LastVelocity();
    car.body->setVelocity({0, 0, 0});
    car.handler->RestoreAIVelocity();
    EXPECT_EQ(car.body->velocity(), recorded);
    // Without this, the comparison above would also pass if both velocities were zero. The step
    // may change the 3 slightly, hence a lower bound.
    EXPECT_GT(recorded.x, 2);
}

}  // namespace
}  // namespace traffic::testing
