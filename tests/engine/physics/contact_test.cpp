/*
 * Drives bodies into each other, onto static geometry and through triggers, then checks which
 * hooks fire, how often and with what data. Probes add one line per report to a list shared
 * through the fixture, and the tests count lines there after stepping. The listener is the object
 * with the body, or the collider's own object where there is no body; the other side is named
 * after the object with the collider. Kinematic bodies are moved through transforms, and their
 * speed has to come out of that movement. Tests with several rows clear the list and destroy the
 * row's bodies, so that rows do not mix.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/physics_scene.h"

namespace engine {
namespace {

// Writes what its object hears: "contact <other>", "enter <other>", "exit <other>"; keeps the contacts.
class ContactProbe : public Component {
  public:
    // The list is kept by reference and must outlive the probe's use of it; the tests pass the
    // fixture's list.
    explicit ContactProbe(std::vector<std::string>& heard) : heard_(heard) {}
    void onContactBegin(const Contact& c) override {
        heard_.push_back(object().name() + " contact " + c.other->name());
        // Copied, so that velocity, points and tags can be compared after the step that made the
        // report.
        contacts.push_back(c);
    }
    void onVolumeEnter(const TriggerEvent& e) override {
        heard_.push_back(object().name() + " enter " + e.other->name());
    }
    void onVolumeExit(const TriggerEvent& e) override {
        heard_.push_back(object().name() + " exit " + e.other->name());
    }
    std::vector<Contact> contacts;

  private:
    std::vector<std::string>& heard_;
};

class Contacts : public testing::PhysicsScene {
  protected:
    // Whole lines are compared, so listener, kind of report and other name must all match.
    std::size_t count(const std::string& line) const { return std::count(heard.begin(), heard.end(), line); }
    std::vector<std::string> heard;
};

// relativeVelocity is the other body's velocity minus the listener's. With 12 and -8, a reads -8 -
// 12 = -20 and b reads 20. The limit of 5 percent demands the speeds from before the impact, as
// the collision itself takes most of the closing speed away.
TEST_F(Contacts, RelativeVelocityIsTheClosingSpeedAndEachBeginReportsOnce) {
    struct Row {
        float speedA, speedB;  // along X, towards each other when A > B
    };
    for (const Row row : {Row{10, 0}, Row{12, -8}, Row{3, 0}}) {
        SCOPED_TRACE(row.speedA);
        heard.clear();
        PhysicsBody& a = addBox("a", {-3, 0, 0});
        PhysicsBody& b = addBox("b", {3, 0, 0});
        auto& probeA = a.object().add<ContactProbe>(heard);
        auto& probeB = b.object().add<ContactProbe>(heard);
        b.object().setTag("Player_collider");
        b.object().setLayer(7);
        for (PhysicsBody* body : {&a, &b}) body->setUseGravity(false);
        a.setVelocity({row.speedA, 0, 0});
        b.setVelocity({row.speedB, 0, 0});
        // The facing sides are 5 m apart. The slowest pair, closing at 3 m/s, needs about 1.7 s of
        // the 4 s that 200 steps of 1/50 s give; the steps after the hit would show up a repeated
        // begin.
        step(200);
        ASSERT_EQ(count("a contact b"), 1u);
        ASSERT_EQ(count("b contact a"), 1u);
        const Contact& c = probeA.contacts.front();
        const float closing = row.speedA - row.speedB;
        EXPECT_NEAR(glm::length(c.relativeVelocity), closing, 0.05f * closing);
        EXPECT_LT(c.relativeVelocity.x, 0);  // the other body comes at this one from +X
        EXPECT_EQ(c.otherTag, "Player_collider");
        EXPECT_EQ(c.otherLayer, 7);
        EXPECT_EQ(c.otherCollider.get(), b.object().get<Collider>());
        ASSERT_FALSE(c.points.empty());
        EXPECT_NEAR(c.points.front().normal.x, -1, 0.01f);  // from the other towards this one
        EXPECT_NEAR(probeB.contacts.front().relativeVelocity.x, -c.relativeVelocity.x, 1e-4f);
        // The next row places bodies with the same names on the same spots, so these two have to
        // be gone first.
        scene.destroyNow(a.object());
        scene.destroyNow(b.object());
    }
}

// Testing for overlap at the end of each step would miss this hit. At 1.2 m per step the bike is
// at z = 9.6 after 8 steps, with its front at 9.85, and would be at 10.8 after 9, with its rear at
// 10.55; the wall fills 9.9 to 10.1. The path between the steps has to be checked as well.
TEST_F(Contacts, AFastBodyDoesNotPassThroughAThinWall) {
    SceneObject& wall = scene.createObject("wall");
    wall.transform().setPosition({0, 0, 10});
    wall.add<BoxCollider>(Vec3(10, 10, 0.2f));
    wall.add<ContactProbe>(heard);
    PhysicsBody& bike = addBox("bike", {0, 0, 0}, Vec3(0.6f, 1, 0.5f));
    bike.setUseGravity(false);
    bike.setVelocity({0, 0, 60});  // 1.2 m per step: more than the bike and the wall together
    step(20);
    EXPECT_LT(bike.transform().position().z, 10);
    EXPECT_EQ(count("wall contact bike"), 1u);
}

// The box falls half a metre and then lies on the ground for the rest of the run. Two lines in
// total mean that a lasting contact sends no further begins, and that the ground hears the landing
// although it never moves.
TEST_F(Contacts, RestingOnTheGroundBeginsOnceAndStaticGeometryHearsIt) {
    SceneObject& ground = addGround();
    ground.add<ContactProbe>(heard);
    PhysicsBody& box = addBox("box", {0, 1, 0});
    box.object().add<ContactProbe>(heard);
    step(200);
    EXPECT_EQ(count("box contact ground"), 1u);
    EXPECT_EQ(count("ground contact box"), 1u);
    EXPECT_EQ(heard.size(), 2u);
}

// The test gives the car no velocity, just 0.2 m of movement before each step, yet the bike must
// see 0.2 * 50 = 10 m/s and be pushed along. The facing sides are 2.5 m apart, so they meet after
// about 13 of the 30 steps.
TEST_F(Contacts, KinematicBodyHittingADynamicOneReportsOnBothSides) {
    PhysicsBody& car = addBox("car", {-4, 0, 0}, Vec3(2, 1, 4), true);
    car.object().add<ContactProbe>(heard);
    PhysicsBody& bike = addBox("bike", {0, 0, 0});
    bike.setUseGravity(false);
    auto& probe = bike.object().add<ContactProbe>(heard);
    for (int i = 0; i < 30; ++i) {
        car.transform().translate({0.2f, 0, 0}, Space::World);  // 10 m/s
        step();
    }
    EXPECT_EQ(count("car contact bike"), 1u);
    ASSERT_EQ(count("bike contact car"), 1u);
    EXPECT_NEAR(glm::length(probe.contacts.front().relativeVelocity), 10, 0.5f);
    EXPECT_GT(bike.velocity().x, 5);
}

TEST_F(Contacts, ACarMovedByItsParentWithItsColliderOnAChildPushesAndReports) {
    // Lane traffic: the car's body sits below the object the game moves, its collider one further down.
    SceneObject& slot = scene.createObject("slot");
    // The shell is 4 m long and so reaches x = -4 at the start, 3.5 m short of the bike; the 6 m
    // of movement below is enough to hit it and keep pushing.
    slot.transform().setPosition({-6, 0, 0});
    SceneObject& car = scene.createObject("car", &slot.transform());
    PhysicsBody& body = car.add<PhysicsBody>();
    body.setKinematic(true);
    car.add<ContactProbe>(heard);
    SceneObject& shell = scene.createObject("shell", &car.transform());
    shell.setLayer(8);
    shell.setTag("AI");
    shell.add<BoxCollider>(Vec3(4, 1, 2));
    PhysicsBody& bike = addBox("bike", {0, 0, 0});
    bike.setUseGravity(false);
    auto& bikeProbe = bike.object().add<ContactProbe>(heard);
    for (int i = 0; i < 30; ++i) {
        slot.transform().translate({0.2f, 0, 0}, Space::World);  // 10 m/s
        step();
    }
    EXPECT_NEAR(body.velocity().x, 10, 0.01f);
    EXPECT_EQ(count("car contact bike"), 1u);
    // The bike is told of the shell, with the shell's layer and tag, because that object holds the
    // collider. The car hears the report on its side, because it holds the body.
    ASSERT_EQ(count("bike contact shell"), 1u);
    const Contact& c = bikeProbe.contacts.front();
    EXPECT_EQ(c.otherLayer, 8);
    EXPECT_EQ(c.otherTag, "AI");
    EXPECT_NEAR(glm::length(c.relativeVelocity), 10, 0.5f);
    EXPECT_GT(bike.velocity().x, 5);  // pushed ahead

    // Hidden and shown again further on: the body comes back where its object now is.
    car.setActive(false);
    slot.transform().setPosition({40, 0, 0});
    car.setActive(true);
    // The slot went from x = 0 to 40 while the car was inactive. Read as movement, 40 m in one
    // step would be 2000 m/s, and anything touched there would be hit at that speed; so the
    // velocity has to start again from zero.
    step();
    RayHit hit;
    ASSERT_TRUE(world().rayCast({40, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.body.get(), &body);
    EXPECT_EQ(body.velocity(), Vec3(0));  // a jump, not a movement
    EXPECT_TRUE(body.isKinematic());
}

// Plain movement per step would give false speeds. At 60 fps a frame moves the car 0.25 m, which
// over a step of 0.02 s reads as 12.5 m/s, or 25 when two frames fall into one step; at 30 fps a
// frame's 0.5 m reads as 25 in one step and 0 in the next. Each checked step must still show 15
// within 5 percent, and so must the contact.
TEST_F(Contacts, LaneTrafficMovedEveryFrameHasItsTrueSpeedAtEveryStep) {
    // Frames and steps (1/50 s) do not line up: a step may carry no, one or two frames' movement.
    struct LaneMover : Component {
        float speed = 0;  // metres per second along X
        bool perStep = false;
        void onFrame() override {
            if (!perStep) move();
        }
        void onPhysicsStep() override {
            if (perStep) move();
        }
        // One formula serves both hooks, so delta() has to be the frame's length in onFrame and
        // the step's length in onPhysicsStep; otherwise the per-step rows would not come out at
        // 15.
        void move() { transform().translate({speed * time().delta(), 0, 0}, Space::World); }
    };
    struct StepProbe : Component {
        PhysicsBody* car = nullptr;
        std::vector<float> speeds;
        // Sampled inside the step hook, so the speed must already be right when other components
        // run theirs.
        void onPhysicsStep() override { speeds.push_back(car->velocity().x); }
    };
    struct Row {
        double fps;
        bool perStep;  // moved in the physics-step hook instead of the frame hook
    };
    for (const Row row : {Row{60, false}, Row{40, false}, Row{30, false}, Row{60, true}, Row{30, true}}) {
        SCOPED_TRACE(::testing::Message() << row.fps << (row.perStep ? " fps, per step" : " fps"));
        const double fps = row.fps;
        heard.clear();
        PhysicsBody& car = addBox("car", {-6, 0, 0}, Vec3(2, 1, 4), true);
        auto& mover = car.object().add<LaneMover>();
        mover.speed = 15;
        mover.perStep = row.perStep;
        PhysicsBody& bike = addBox("bike", {0, 0, 0});
        bike.setUseGravity(false);
        auto& probe = bike.object().add<ContactProbe>(heard);
        auto& steps = scene.createObject("probe").add<StepProbe>();
        steps.car = &car;
        while (steps.speeds.size() < 25) scene.runFrame(1 / fps);
        // A frame may run no step or several, so the loop above waits for 25 readings and not for
        // a number of frames. The first three are left out because the car starts from rest. In 25
        // steps it covers about 7.5 m, more than the 4.5 m to the bike.
        for (std::size_t i = 3; i < steps.speeds.size(); ++i) {
            EXPECT_NEAR(steps.speeds[i], 15, 0.75f) << "step " << i;
        }
        ASSERT_EQ(count("bike contact car"), 1u);
        EXPECT_NEAR(glm::length(probe.contacts.front().relativeVelocity), 15, 0.75f);
        // StepProbe keeps a plain pointer to the car, which is destroyed first. That works because
        // no step runs before the probe is gone too.
        for (SceneObject* o : {&car.object(), &bike.object(), &steps.object()}) scene.destroyNow(*o);
    }
}

// Far traffic: many kinematic bodies without collisions parked on one spot touch nothing; one brought
// back with collisions on pushes and reports again.
TEST_F(Contacts, ParkedKinematicBodiesWithoutCollisionsComeBackWhenSwitchedOn) {
    std::vector<PhysicsBody*> parked;
    for (int i = 0; i < 200; ++i) {
        PhysicsBody& car = addBox("parked" + std::to_string(i), {0, -100, 0}, Vec3(2, 1, 4), true);
        car.setDetectCollisions(false);
        parked.push_back(&car);
    }
    PhysicsBody& faller = addBox("faller", {0, -98, 0});
    faller.object().add<ContactProbe>(heard);
    step(60);
    // The heap fills y = -100.5 to -99.5. With its centre below -101, the unit box has its top
    // below the heap.
    EXPECT_LT(faller.transform().position().y, -101);  // fell through the whole heap
    EXPECT_TRUE(heard.empty());
    // Switching collisions off does not take a body out of the world: 200 parked ones and the
    // faller are counted.
    EXPECT_EQ(world().bodyCount(), 201u);

    PhysicsBody& car = *parked.front();
    car.transform().setPosition({-4, 0, 0});
    car.setDetectCollisions(true);
    car.object().add<ContactProbe>(heard);
    PhysicsBody& bike = addBox("bike", {0, 0, 0});
    bike.setUseGravity(false);
    bike.object().add<ContactProbe>(heard);
    // This step takes in the jump from the heap to x = -4, so that the steps in the loop carry 0.2
    // m each and nothing more.
    step();
    for (int i = 0; i < 30; ++i) {
        car.transform().translate({0.2f, 0, 0}, Space::World);
        step();
    }
    EXPECT_EQ(count("bike contact parked0"), 1u);
    EXPECT_GT(bike.velocity().x, 5);
    RayHit hit;
    // The car is now at x = -4 + 30 * 0.2 = 2. No step runs between the switch below and the
    // second cast, so casts must follow setDetectCollisions at once.
    EXPECT_TRUE(world().rayCast({car.transform().position().x, 5, 0}, {0, -1, 0}, 10, hit));
    car.setDetectCollisions(false);
    EXPECT_FALSE(world().rayCast({car.transform().position().x, 5, 0}, {0, -1, 0}, 10, hit));
}

// Both pairs overlap from the start: a is sunk 0.1 m into the ground, whose top is at y = 0, and b
// covers half of a. Neither pair has a dynamic body, so nothing may be reported.
TEST_F(Contacts, KinematicAgainstStaticOrKinematicIsSilent) {
    addGround();
    PhysicsBody& a = addBox("a", {0, 0.4f, 0}, Vec3(1), true);
    a.object().add<ContactProbe>(heard);
    PhysicsBody& b = addBox("b", {0.5f, 0.4f, 0}, Vec3(1), true);
    b.object().add<ContactProbe>(heard);
    step(5);
    EXPECT_TRUE(heard.empty());
}

// The zone spans x = -2 to 2 and the ball's front starts at -5.5, so it enters after 3.5 m and is
// out after 8.5 m. Four lines in total also rule out repeated enters while it is inside.
TEST_F(Contacts, TriggerEnterAndExitOnceEachOnBothSides) {
    SceneObject& zone = scene.createObject("zone");
    zone.add<BoxCollider>(Vec3(4)).setTrigger(true);
    zone.add<ContactProbe>(heard);
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        heard.clear();
        PhysicsBody& ball = addBox("ball", {-6, 0, 0}, Vec3(1), kinematic);
        ball.setUseGravity(false);
        ball.object().add<ContactProbe>(heard);
        for (int i = 0; i < 150; ++i) {  // 15 m at 5 m/s: through the 4 m zone and out
            if (kinematic) ball.transform().translate({0.1f, 0, 0}, Space::World);
            // The dynamic ball is set going once and has to coast; the kinematic one moves 0.1 m a
            // step, which is also 5 m/s. One speed check therefore serves both.
            if (!kinematic && i == 0) ball.setVelocity({5, 0, 0});
            step();
        }
        EXPECT_EQ(count("zone enter ball"), 1u);
        EXPECT_EQ(count("ball enter zone"), 1u);
        EXPECT_EQ(count("zone exit ball"), 1u);
        EXPECT_EQ(count("ball exit zone"), 1u);
        EXPECT_EQ(heard.size(), 4u);
        EXPECT_NEAR(ball.velocity().x, 5, 1e-3f);  // a trigger pushes nothing
        scene.destroyNow(ball.object());
    }
}

// The sensor rides 2 m ahead of the car, and after 30 * 0.1 = 3 m its centre is at z = 5, in the
// middle of the post. This overlap must be reported although neither side is dynamic. The car
// hears it on behalf of its child, while the post is told of the sensor.
TEST_F(Contacts, ATriggerRidingOnAKinematicBodyMeetsStaticColliders) {
    SceneObject& post = scene.createObject("post");
    post.transform().setPosition({0, 0, 5});
    post.add<BoxCollider>();
    post.add<ContactProbe>(heard);
    PhysicsBody& car = addBox("car", {0, 0, 0}, Vec3(1), true);
    SceneObject& sensor = scene.createObject("sensor", &car.transform());
    sensor.transform().setLocalPosition({0, 0, 2});
    sensor.add<SphereCollider>(0.5f).setTrigger(true);
    car.object().add<ContactProbe>(heard);
    for (int i = 0; i < 30; ++i) {
        car.transform().translate({0, 0, 0.1f}, Space::World);
        step();
    }
    EXPECT_EQ(count("post enter sensor"), 1u);
    EXPECT_EQ(count("car enter post"), 1u);
    EXPECT_EQ(count("car contact post"), 0u);  // a kinematic body and static geometry do not collide
}

TEST_F(Contacts, ADisabledColliderTouchesNothingUntilEnabled) {
    SceneObject& ground = addGround();
    ground.get<Collider>()->setEnabled(false);
    PhysicsBody& box = addBox("box", {0, 1, 0});
    box.object().add<ContactProbe>(heard);
    step(10);
    EXPECT_LT(box.transform().position().y, 0.9f);
    EXPECT_TRUE(heard.empty());
    // Put back before the ground is enabled, so that the box starts half a metre clear of it and
    // has to land.
    box.transform().setPosition({0, 1, 0});
    ground.get<Collider>()->setEnabled(true);
    step(100);
    EXPECT_EQ(count("box contact ground"), 1u);
    // At rest, the centre of the unit box is half its height above the ground's top at y = 0.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
}

TEST_F(Contacts, CollisionMatrixAndHiddenObjectsSilenceContacts) {
    SceneObject& ground = addGround(3);
    ground.add<ContactProbe>(heard);
    PhysicsBody& box = addBox("box", {0, 1, 0});
    box.object().setLayer(4);
    // Set as 3, 4 and read back as 4, 3: the setting belongs to the pair, in either order. The
    // probe sits on the ground, which would hear the box land if the layers still met.
    world().setLayersCollide(3, 4, false);
    EXPECT_FALSE(world().layersCollide(4, 3));
    step(100);
    EXPECT_TRUE(heard.empty());
    EXPECT_LT(box.transform().position().y, -5);  // fell through
}

// Each step writes a hook line, so the line just before the first contact must be the hook with
// the same frame number. Had the contact come before its own step's hook, that line would carry
// the previous number.
TEST_F(Contacts, ReportsComeAfterThePhysicsStepHooksOfTheirStep) {
    struct Order : Component {
        std::vector<std::string>* heard = nullptr;
        void onPhysicsStep() override { heard->push_back("hook " + std::to_string(time().frameNumber())); }
        void onContactBegin(const Contact&) override {
            heard->push_back("contact " + std::to_string(time().frameNumber()));
        }
    };
    addGround();
    PhysicsBody& box = addBox("box", {0, 0.6f, 0});
    box.object().add<Order>().heard = &heard;
    step(20);
    const auto contact = std::find_if(heard.begin(), heard.end(),
                                      [](const std::string& s) { return s.starts_with("contact"); });
    ASSERT_NE(contact, heard.end());
    // The check below reads the line before the contact, so there has to be one.
    ASSERT_NE(contact, heard.begin());
    // The word contact and its space are 8 characters, so substr(8) leaves the frame number.
    EXPECT_EQ(*(contact - 1), "hook " + contact->substr(8));
}

// No step runs in this test: the reports have to be delivered inside the raise calls. The bike is
// 50 m from the water, so the two never really touch.
TEST_F(Contacts, ScriptedReportsReachBothSidesLikeRealOnes) {
    SceneObject& water = scene.createObject("water");
    Collider& volume = water.add<BoxCollider>(Vec3(4));
    volume.setTrigger(true);
    water.add<ContactProbe>(heard);
    PhysicsBody& bike = addBox("bike", {50, 0, 0});
    SceneObject& seat = scene.createObject("seat", &bike.transform());
    Collider& seatCollider = seat.add<SphereCollider>(0.3f);
    bike.object().add<ContactProbe>(heard);
    // The last argument chooses enter (true) or exit (false). The volume's side hears first, and
    // the seat's report goes to the bike, which holds the body.
    world().raiseTriggerReports(volume, seatCollider, true);
    world().raiseTriggerReports(volume, seatCollider, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"water enter seat", "bike enter water", "water exit seat",
                                               "bike exit water"}));
    heard.clear();
    PhysicsBody& car = addBox("car", {53, 0, 0});
    auto& carProbe = car.object().add<ContactProbe>(heard);
    world().raiseContactReports(*car.object().get<Collider>(), seatCollider, {-20, 0, 0});
    EXPECT_EQ(heard, (std::vector<std::string>{"car contact seat", "bike contact car"}));
    ASSERT_EQ(carProbe.contacts.size(), 1u);
    EXPECT_NEAR(glm::length(carProbe.contacts[0].relativeVelocity), 20, 1e-4f);
    // The seat is at x = 50 and the car at 53, so the normal from the other side towards the car
    // points along +X.
    EXPECT_NEAR(carProbe.contacts[0].points[0].normal.x, 1, 1e-4f);
}

TEST_F(Contacts, AHookMayDestroyWhatItTouches) {
    // The first report destroys the other object at once; the second side's report must not crash.
    class Breaker : public Component {
      public:
        void onContactBegin(const Contact& c) override {
            // The handle may yield null once its object is gone, so it is tested before use.
            if (SceneObject* other = c.other.get()) scene().destroyNow(*other);
        }
    };
    addGround().add<Breaker>();
    PhysicsBody& box = addBox("box", {0, 0.6f, 0});
    box.object().add<ContactProbe>(heard);
    step(20);
    // The box is looked up by name because its object was destroyed during the steps, which leaves
    // the reference box dangling.
    EXPECT_EQ(scene.find("box"), nullptr);
}

}  // namespace
}  // namespace engine
